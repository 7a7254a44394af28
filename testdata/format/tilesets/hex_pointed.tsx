<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="Pointed hexes" tilewidth="28" tileheight="32" tilecount="4" columns="4">
 <image source="hex_pointed.png" width="112" height="32"/>
</tileset>
