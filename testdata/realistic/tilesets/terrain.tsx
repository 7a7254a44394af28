<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.4" tiledversion="1.4.3" name="Terrain" tilewidth="16" tileheight="16" spacing="2" margin="2" tilecount="32" columns="8">
 <properties>
  <property name="biome" value="temperate"/>
  <property name="seasons" type="int" value="4"/>
 </properties>
 <image source="terrain.png" width="146" height="74"/>
 <terraintypes>
  <terrain name="Grass" tile="0"/>
  <terrain name="Water" tile="8"/>
 </terraintypes>
 <tile id="0" terrain="0,0,0,0" probability="0.7"/>
 <tile id="1" terrain="0,0,0,0" probability="0.2">
  <properties>
   <property name="flowers" type="int" value="4"/>
  </properties>
 </tile>
 <tile id="7" terrain="0,0,,0">
  <properties>
   <property name="speed" type="float" value="0.5"/>
  </properties>
 </tile>
 <tile id="8" terrain="1,1,1,1">
  <properties>
   <property name="liquid" type="bool" value="true"/>
  </properties>
  <animation>
   <frame tileid="8" duration="300"/>
   <frame tileid="9" duration="300"/>
   <frame tileid="10" duration="300"/>
   <frame tileid="9" duration="300"/>
  </animation>
 </tile>
 <tile id="11" terrain="0,0,1,1"/>
 <tile id="12" terrain="1,1,0,0"/>
 <tile id="13" terrain="0,1,0,1"/>
 <tile id="14" terrain="1,0,1,0"/>
 <tile id="26">
  <properties>
   <property name="solid" type="bool" value="true"/>
  </properties>
  <objectgroup draworder="index">
   <object id="1" x="2" y="4" width="12" height="10">
    <ellipse/>
   </object>
  </objectgroup>
 </tile>
 <tile id="30">
  <objectgroup draworder="index">
   <object id="1" name="rail" x="0" y="5" width="16" height="7"/>
  </objectgroup>
 </tile>
 <tile id="31">
  <objectgroup draworder="index">
   <object id="1" x="5" y="0">
    <polygon points="0,0 7,0 7,16 0,16"/>
   </object>
  </objectgroup>
 </tile>
</tileset>
