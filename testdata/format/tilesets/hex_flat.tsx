<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="Flat hexes" tilewidth="32" tileheight="28" tilecount="4" columns="4">
 <image source="hex_flat.png" width="128" height="28"/>
</tileset>
