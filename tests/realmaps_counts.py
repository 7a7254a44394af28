#!/usr/bin/env python3
"""The tile layers and objects that two builds of tmxdump read from each real map, beside the
Tiled editor's own reading of the map (its JSON export), as a Markdown table.

usage: realmaps_counts.py BEFORE_TMXDUMP AFTER_TMXDUMP SHARED_DIR

SHARED_DIR holds realmaps/ and realmaps2/. Objects are those of the map's object groups; the
copies of tiles' collision groups that join the layer list are not counted."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile


def maps(shared):
    for folder in ("realmaps", "realmaps2"):
        for path in sorted((shared / folder).rglob("*")):
            if path.suffix in (".tmx", ".tmj") or (path.suffix == ".json" and '"layers"' in path.read_text()):
                yield path


def dumped(tmxdump, path):
    """(tile layers, objects) of tmxdump's model, or the first line of its error."""
    run = subprocess.run([tmxdump, str(path)], capture_output=True, text=True)
    if run.returncode != 0:
        return run.stderr.strip().splitlines()[0]
    model = json.loads(run.stdout)
    layers = model["Layers"]
    tile_layers = sum(1 for l in layers if l["LayerType"] == "ltLayer")
    objects = sum(len(l["Objects"]) for l in layers if l["LayerType"] == "ltObjectGroup")
    collision = sum(len(g["Objects"]) for t in model["Tilesets"] for tile in t["Tiles"] for g in tile["ObjectGroup"])
    return tile_layers, objects - collision


def tiled(path, scratch):
    """(tile layers, objects) of the editor's export of the map."""
    out = pathlib.Path(scratch) / "export.tmj"
    runtime = pathlib.Path(scratch) / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(runtime),
               XDG_CONFIG_HOME=str(pathlib.Path(scratch) / "config"))
    subprocess.run(["tiled", "--export-map", "json", "--embed-tilesets", "--detach-templates", str(path), str(out)],
                   env=env, capture_output=True, check=True)

    def walk(layers):
        tile_layers = objects = 0
        for l in layers:
            if l["type"] == "tilelayer":
                tile_layers += 1
            objects += len(l.get("objects", []))
            inner = walk(l.get("layers", []))
            tile_layers, objects = tile_layers + inner[0], objects + inner[1]
        return tile_layers, objects

    return walk(json.loads(out.read_text())["layers"])


def cell(counts, index):
    return counts[index] if isinstance(counts, tuple) else "error"


def main():
    before, after, shared = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    print("| map | tile layers before | after | Tiled | objects before | after | Tiled |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as scratch:
        for path in maps(shared):
            b, a, t = dumped(before, path), dumped(after, path), tiled(path, scratch)
            print(f"| {path.relative_to(shared)} | {cell(b, 0)} | {cell(a, 0)} | {t[0]} "
                  f"| {cell(b, 1)} | {cell(a, 1)} | {t[1]} |")
            for name, counts in (("before", b), ("after", a)):
                if not isinstance(counts, tuple):
                    print(f"|   {name}: {counts} | | | | | | |")


if __name__ == "__main__":
    main()
