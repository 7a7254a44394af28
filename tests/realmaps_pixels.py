#!/usr/bin/env python3
"""Every real map drawn by tmxrender beside the Tiled editor's own picture of it (tmxrasterizer
--no-smoothing), with the map's object groups and image layers hidden from the editor (tmxrender
draws neither), compared premultiplied by pngcompare, as a Markdown table.

usage: realmaps_pixels.py TMXRENDER TMXDUMP PNGCOMPARE SHARED_DIR

SHARED_DIR holds realmaps/ and realmaps2/. A map whose object group or image layer shares its
name with a tile layer is marked: hiding by name hides both."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

from realmaps_counts import maps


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
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    print("| map | pixels | max difference | pixels differing | more than 2 off | notes |")
    print("|---|---:|---:|---:|---:|---|")
    with tempfile.TemporaryDirectory() as scratch:
        ours, theirs = pathlib.Path(scratch) / "ours.png", pathlib.Path(scratch) / "editor.png"
        for path in maps(shared):
            name = str(path.relative_to(shared))
            names, clash = hidden(tmxdump, path)
            notes = []
            if clash:
                notes.append("a hidden name is a tile layer's too")
            editor = ["tmxrasterizer", "--no-smoothing"] + [a for n in names for a in ("--hide-layer", n)]
            subprocess.run(editor + [str(path), str(theirs)], env=env, capture_output=True, check=True)
            drawn = subprocess.run([tmxrender, str(path), str(ours)], capture_output=True, text=True)
            if drawn.returncode != 0:
                print(f"| {name} | | | | | tmxrender: {drawn.stderr.strip()} |")
                continue
            warnings = [l for l in drawn.stderr.splitlines() if "cannot read the image" in l]
            if warnings:
                notes.append(f"{len(warnings)} image(s) missing")
            compared = subprocess.run([pngcompare, str(ours), str(theirs)], capture_output=True, text=True)
            fields = compared.stdout.split()
            if compared.returncode != 0 or len(fields) != 5:
                print(f"| {name} | | | | | {(compared.stdout + compared.stderr).strip()} |")
                continue
            width, height, worst, differing, over = (int(f) for f in fields)
            print(f"| {name} | {width} × {height} | {worst} | {differing:,} | {over:,} | {'; '.join(notes)} |",
                  flush=True)


if __name__ == "__main__":
    main()
