#!/usr/bin/env python3
"""Writes the libFuzzer dictionary of the map format: element names as open and close tags,
attribute names as ` name="`, keyword values, numbers at the edges of what the reader takes, and
XML's own punctuation, and files a map can name. usage: make_dict.py > tmx.dict"""

ELEMENTS = """map tileset layer data tile objectgroup object imagelayer image properties property
tileoffset terraintypes terrain animation frame polygon polyline ellipse point text group chunk
grid wangsets wangset wangcolor wangtile transformations template""".split()
ATTRIBUTES = """version tiledversion orientation renderorder width height tilewidth tileheight
backgroundcolor nextobjectid firstgid source name spacing margin tilecount columns x y format trans
encoding compression gid id opacity visible offsetx offsety draworder type value points rotation
terrain probability tileid duration tile infinite template class propertytype tintcolor parallaxx
parallaxy parallaxoriginx parallaxoriginy locked repeatx repeaty hexsidelength staggeraxis
staggerindex nextlayerid objectalignment tilerendersize fillmode hflip vflip rotate
preferuntransformed wangid color fontfamily pixelsize wrap bold italic underline strikeout kerning
halign valign""".split()
KEYWORDS = """orthogonal isometric staggered hexagonal right-down right-up left-down left-up index
topdown csv base64 zlib gzip zstd true false int float bool color file string object class odd even
corner edge mixed grid stretch preserve-aspect-fit unspecified topleft top topright left center right
bottomleft bottom bottomright justify""".split()
NUMBERS = """0 1 -1 2147483647 -2147483648 2147483648 4294967295 4294967296 536870911 0x $ # #ff00ff
#80ff00ff 1e39 -1e39 nan inf 0.5 1,2""".split()
SYNTAX = ['<?xml version="1.0" encoding="UTF-8"?>', "</", "/>", '="', "&amp;", "&#x41;", "<![CDATA[",
          "]]>", "<!--", "-->", "\r\n", ",\n", "../"]
# Files the maps in the fuzz targets' folders can name, relative to realistic/.
FILES = ["../format/templates/sign.tx", "../format/templates/coins.tj", "../format/tilesets/garden.tsx",
         "../format/tilesets/garden.tsj", ".tx", ".tj"]


def escape(token):
    out = []
    for ch in token:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\x%02X" % ord(ch))
    return '"' + "".join(out) + '"'


def main():
    print("# The map format's names, keywords and punctuation; written by fuzz/make_dict.py.")
    tokens = []
    for e in ELEMENTS:
        tokens += ["<" + e, "<" + e + ">", "</" + e + ">"]
    tokens += [" " + a + '="' for a in ATTRIBUTES]
    tokens += KEYWORDS + NUMBERS + SYNTAX + FILES
    seen = set()
    for t in tokens:
        if t not in seen:
            seen.add(t)
            print(escape(t))


if __name__ == "__main__":
    main()
