#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from the project's own test data.
usage: make_corpus.py TESTDATA_DIR OUT_DIR [TARGET...]  -> OUT_DIR/TARGET/ for each TARGET
(all five when none is named):
  tmx       every map, its files named as seen from realistic/, where the target puts its input
  json      every JSON map (.tmj), the same way
  template  every template, XML (.tx) and JSON (.tj), as it is
  tsx       every TSX file, and every tileset embedded in a map written out as a TSX document
  decoders  every `data` element: one byte naming the decoder (0 Base64, 1 Base64 of zlib, 2 zlib,
            3 gzip, 4 zstd, 5 CSV; plus 8 when the element's chunks follow, split at '|'), then
            the text (Base64, CSV) or the compressed bytes (zlib, gzip, zstd); compressed data also
            gives a Base64 seed of its text. Every JSON map after a 6 and every map after a 15 (7
            and 8: made large), for the readings with and without the cell text taken out."""
import base64
import json
import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

BASE64, BASE64_ZLIB, ZLIB, GZIP, ZSTD, CSV, JSON_CELLS, XML_CELLS = 0, 1, 2, 3, 4, 5, 6, 7
CHUNKS = 8
COMPRESSIONS = {"zlib": ZLIB, "gzip": GZIP, "zstd": ZSTD}


def decoder_seeds(data):
    encoding = data.get("encoding", "")
    chunks = data.findall("chunk")
    texts = [(c.text or "").strip().encode() for c in chunks] or [(data.text or "").strip().encode()]
    mode = CHUNKS if chunks else 0
    if encoding == "csv":
        yield "csv", bytes([CSV | mode]) + b"|".join(texts)
    elif encoding == "base64":
        yield "base64", bytes([BASE64 | mode]) + b"|".join(texts)
        compression = data.get("compression", "")
        if compression == "zlib":
            yield "base64-zlib", bytes([BASE64_ZLIB | mode]) + b"|".join(texts)
        if compression in COMPRESSIONS:
            streams = [base64.b64decode(b"".join(t.split())) for t in texts]
            yield compression, bytes([COMPRESSIONS[compression] | mode]) + b"|".join(streams)


# The map targets read their input as realistic/input.tmx (or .tmj) of a copy of the test data.
INPUT_FOLDER = "realistic"


def from_input_folder(map_folder, name):
    """A file name relative to the map's folder, as seen from the input's folder."""
    if not name or name.startswith("/"):
        return name
    return os.path.relpath(os.path.normpath(os.path.join(map_folder, name)), INPUT_FOLDER)


def moved_tmx(text, map_folder):
    return re.sub(rb'\b(source|template)="([^"]*)"',
                  lambda m: m.group(1) + b'="' + from_input_folder(map_folder, m.group(2).decode()).encode() + b'"',
                  text)


def moved_json(text, map_folder):
    def walk(node):
        if isinstance(node, dict):
            return {k: from_input_folder(map_folder, v) if k in ("source", "template", "image") and
                    isinstance(v, str) else walk(v) for k, v in node.items()}
        if isinstance(node, list):
            return [walk(v) for v in node]
        return node
    return json.dumps(walk(json.loads(text)), indent=1).encode()


def seeds(testdata):
    """(target, name, bytes) for every seed the test data gives."""
    for path in sorted(testdata.rglob("*")):
        folder = str(path.parent.relative_to(testdata))
        stem = str(path.relative_to(testdata).with_suffix("")).replace(os.sep, "-")
        if path.suffix == ".tmj":
            yield "json", stem + ".tmj", moved_json(path.read_bytes(), folder)
            yield "decoders", f"{stem}-json-cells", bytes([JSON_CELLS]) + path.read_bytes()
        if path.suffix in (".tx", ".tj"):
            yield "template", path.name, path.read_bytes()
        if path.suffix not in (".tmx", ".tsx"):
            continue
        root = ET.parse(path).getroot()
        if path.suffix == ".tmx":
            yield "tmx", stem + ".tmx", moved_tmx(path.read_bytes(), folder)
        else:
            yield "tsx", path.name, path.read_bytes()
        yield "decoders", f"{stem}-xml-cells", bytes([XML_CELLS | CHUNKS]) + path.read_bytes()
        if path.suffix == ".tmx":
            for i, tileset in enumerate(root.iter("tileset")):
                if tileset.get("source") is None:
                    tileset.attrib.pop("firstgid", None)
                    yield "tsx", f"{stem}-tileset{i}.tsx", b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(tileset)
        for i, data in enumerate(root.iter("data")):
            for kind, seed in decoder_seeds(data):
                yield "decoders", f"{stem}-data{i}-{kind}", seed


def main():
    testdata, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    targets = sys.argv[3:] or ["tmx", "json", "template", "tsx", "decoders"]
    for target in targets:
        (out / target).mkdir(parents=True, exist_ok=True)
    for target, name, data in seeds(testdata):
        if target in targets:
            (out / target / name).write_bytes(data)


if __name__ == "__main__":
    main()
