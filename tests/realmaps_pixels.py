#!/usr/bin/env python3
"""Every real map drawn by tmxrender beside the Tiled editor's own picture of it (tmxrasterizer
--no-smoothing), with the map's object groups and image layers hidden from both (its tile layers
alone), compared premultiplied by pngcompare, as a Markdown table.

usage: realmaps_pixels.py TMXRENDER TMXDUMP PNGCOMPARE SHARED_DIR

SHARED_DIR holds realmaps/ and realmaps2/. A map whose object group or image layer shares its
name with a tile layer is marked: hiding by name hides both."""
import json
import pathlib
import subprocess
import sys
import tempfile

from realmaps_counts import maps
from realmaps_pictures import compared, row


def hidden(tmxdump, path):
    """The names of the map's object groups and image layers, and whether a tile layer shares one."""
    run = subprocess.run([tmxdump, str(path)], capture_output=True, text=True, check=True)
    layers = json.loads(run.stdout)["Layers"]
    names = {l["Name"] for l in layers
             if l["LayerType"] in ("ltObjectGroup", "ltImageLayer") and not l["IsTileCollisionGroup"]}
    shared = any(l["LayerType"] == "ltLayer" and l["Name"] in names for l in layers)
    return sorted(names), shared


def main():
    tmxrender, tmxdump, pngcompare, shared = sys.argv[1:5]
    shared = pathlib.Path(shared)
    print("| map | pixels | max difference | pixels differing | more than 2 off | notes |")
    print("|---|---:|---:|---:|---:|---|")
    with tempfile.TemporaryDirectory() as scratch:
        for path in maps(shared):
            name = str(path.relative_to(shared))
            names, clash = hidden(tmxdump, path)
            hide = [a for n in names for a in ("--hide-layer", n)]
            result, notes = compared(tmxrender, pngcompare, path, scratch, hide, hide)
            if clash:
                notes.insert(0, "a hidden name is a tile layer's too")
            print(row(name, result, notes), flush=True)


if __name__ == "__main__":
    main()
