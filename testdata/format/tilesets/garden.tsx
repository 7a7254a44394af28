<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="Garden" class="Nature" tilewidth="16" tileheight="16" tilecount="12" columns="4" objectalignment="bottom" tilerendersize="grid" fillmode="preserve-aspect-fit">
 <tileoffset x="2" y="-4"/>
 <grid orientation="isometric" width="32" height="16"/>
 <transformations hflip="1" vflip="0" rotate="1" preferuntransformed="1"/>
 <properties>
  <property name="season" value="spring"/>
 </properties>
 <image source="blocks.png" width="64" height="48"/>
 <tile id="0" type="Ground" probability="0.5"/>
 <tile id="10" type="Box">
  <properties>
   <property name="loot" type="int" value="3"/>
  </properties>
 </tile>
 <wangsets>
  <wangset name="Ground" type="corner" tile="0">
   <wangcolor name="Grass" color="#60a048" tile="0" probability="1"/>
   <wangcolor name="Water" class="Liquid" color="#4080c8" tile="1" probability="0.5"/>
   <wangtile tileid="0" wangid="0,1,0,1,0,1,0,1"/>
   <wangtile tileid="1" wangid="0,2,0,2,0,2,0,2"/>
   <wangtile tileid="2" wangid="0,1,0,2,0,2,0,1"/>
  </wangset>
  <wangset name="Walls" class="Barrier" type="edge" tile="-1">
   <properties>
    <property name="solid" type="bool" value="true"/>
   </properties>
   <wangcolor name="Brick" color="#aa4632" tile="4" probability="1"/>
   <wangtile tileid="3" wangid="1,0,0,0,1,0,0,0"/>
   <wangtile tileid="4" wangid="1,0,1,0,1,0,1,0"/>
  </wangset>
  <wangset name="Paths" type="mixed" tile="5">
   <wangcolor name="Planks" color="#96683c" tile="5" probability="1"/>
   <wangtile tileid="5" wangid="1,1,0,0,0,0,0,1"/>
  </wangset>
 </wangsets>
</tileset>
