#!/usr/bin/env python3
"""Every real map drawn by tmxrender beside the Tiled editor's own picture of it (tmxrasterizer
--no-smoothing) with its vector objects removed (tile objects and image layers kept: the editor
antialiases shapes and text, which are not held to its pixels), compared premultiplied by
pngcompare, as a Markdown table.

usage: realmaps_objects.py TMXRENDER PNGCOMPARE SHARED_DIR [TMXRENDER_OPTION...]

SHARED_DIR holds realmaps/ and realmaps2/. Each map's top folder is copied to a scratch folder
(so that tilesets, templates and images keep their relative paths), and in the copy of the map
every object of a map's object group that is neither a tile object nor placed from a tile template
is deleted; both draw that copy. Options after SHARED_DIR go to both tools (--advance-animations
MS, for one). With KEEP_PICTURES=DIR both pictures of each map are kept in DIR."""
import json
import pathlib
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

from realmaps_counts import maps
from realmaps_pictures import compared, keep, row


def template_has_gid(path):
    """Whether the template file at `path` places a tile object."""
    try:
        if path.suffix in (".tj", ".json"):
            return "gid" in json.loads(path.read_text()).get("object", {})
        return ET.parse(path).getroot().find("object").get("gid") is not None
    except (OSError, ValueError, ET.ParseError, AttributeError):
        return False


def is_tile_object(obj, folder, get):
    if get(obj, "gid") is not None:
        return True
    template = get(obj, "template")
    return template is not None and template_has_gid(folder / template)


def strip_tmx(path):
    """Deletes the vector objects of the map's object groups (those of tiles' collision shapes,
    inside tilesets, are kept); returns how many were deleted."""
    tree = ET.parse(path)
    removed = 0

    def walk(element):
        nonlocal removed
        for child in list(element):
            if child.tag == "objectgroup":
                for obj in list(child.findall("object")):
                    if not is_tile_object(obj, path.parent, lambda o, k: o.get(k)):
                        child.remove(obj)
                        removed += 1
            elif child.tag == "group":
                walk(child)

    walk(tree.getroot())
    tree.write(path, encoding="UTF-8", xml_declaration=True)
    return removed


def strip_json(path):
    document = json.loads(path.read_text())
    removed = 0

    def walk(layers):
        nonlocal removed
        for layer in layers:
            if layer.get("type") == "objectgroup":
                kept = [o for o in layer.get("objects", []) if is_tile_object(o, path.parent, lambda o, k: o.get(k))]
                removed += len(layer.get("objects", [])) - len(kept)
                layer["objects"] = kept
            elif layer.get("type") == "group":
                walk(layer.get("layers", []))

    walk(document.get("layers", []))
    path.write_text(json.dumps(document))
    return removed


def main():
    tmxrender, pngcompare, shared = sys.argv[1:4]
    options = sys.argv[4:]
    shared = pathlib.Path(shared)
    print("| map | pixels | max difference | pixels differing | more than 2 off | vector objects removed | notes |")
    print("|---|---:|---:|---:|---:|---:|---|")
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        for path in maps(shared):
            name = str(path.relative_to(shared))
            top = path.relative_to(shared).parts[:2]
            copy = scratch / "maps" / top[0] / top[1]
            if not copy.exists():
                shutil.copytree(shared / top[0] / top[1], copy)
            map_copy = scratch / "maps" / path.relative_to(shared)
            removed = strip_json(map_copy) if path.suffix in (".tmj", ".json") else strip_tmx(map_copy)
            result, notes = compared(tmxrender, pngcompare, map_copy, scratch, options, options)
            print(row(name, result, notes, removed), flush=True)
            keep(scratch, name.replace("/", "_"))


if __name__ == "__main__":
    main()
