<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="Items" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <image source="items.png" width="64" height="32"/>
 <tile id="0" class="Item">
  <properties>
   <property name="opens" value="crypt door"/>
   <property name="value" type="int" value="10"/>
  </properties>
 </tile>
 <tile id="3" class="Item">
  <properties>
   <property name="stackable" type="bool" value="true"/>
   <property name="value" type="int" value="25"/>
  </properties>
 </tile>
 <tile id="4" class="Item">
  <properties>
   <property name="glow" type="color" value="#ff40e080"/>
   <property name="value" type="int" value="100"/>
  </properties>
 </tile>
</tileset>
