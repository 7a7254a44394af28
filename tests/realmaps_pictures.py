"""A map drawn by tmxrender and by the Tiled editor's tmxrasterizer --no-smoothing, the two
pictures compared premultiplied by pngcompare: what realmaps_pixels.py and realmaps_objects.py
share."""
import os
import pathlib
import shutil
import subprocess


def compared(tmxrender, pngcompare, path, scratch, editor_options=(), render_options=()):
    """(width, height, largest difference, pixels differing, pixels more than 2 off) and notes, or
    None and the error that stopped it. The two pictures are left in `scratch` (see keep)."""
    scratch = pathlib.Path(scratch)
    ours, theirs = scratch / "ours.png", scratch / "editor.png"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    editor = subprocess.run(["tmxrasterizer", "--no-smoothing", *editor_options, str(path), str(theirs)], env=env,
                            capture_output=True, text=True)
    if editor.returncode != 0:
        return None, [f"tmxrasterizer: {(editor.stdout + editor.stderr).strip()}"]
    drawn = subprocess.run([tmxrender, str(path), str(ours), *render_options], capture_output=True, text=True)
    if drawn.returncode != 0:
        return None, [f"tmxrender: {drawn.stderr.strip()}"]
    notes = []
    warnings = [line for line in drawn.stderr.splitlines() if "cannot read the image" in line]
    if warnings:
        notes.append(f"{len(warnings)} image(s) missing")
    comparison = subprocess.run([pngcompare, str(ours), str(theirs)], capture_output=True, text=True)
    fields = comparison.stdout.split()
    if comparison.returncode != 0 or len(fields) != 5:
        return None, [(comparison.stdout + comparison.stderr).strip()]
    return tuple(int(f) for f in fields), notes


def keep(scratch, stem):
    """Copies the two pictures last drawn in `scratch` to the folder KEEP_PICTURES names, if any."""
    if not os.environ.get("KEEP_PICTURES"):
        return
    folder = pathlib.Path(os.environ["KEEP_PICTURES"])
    folder.mkdir(parents=True, exist_ok=True)
    for kind, picture in (("ours", "ours.png"), ("editor", "editor.png")):
        shutil.copy(pathlib.Path(scratch) / picture, folder / f"{stem}.{kind}.png")


def row(name, result, notes, *extra):
    """The table's row for the map: its picture size, the differences, then `extra` before the notes."""
    cells = [name]
    if result is None:
        cells += ["", "", "", ""]
    else:
        width, height, worst, differing, over = result
        cells += [f"{width} × {height}", str(worst), f"{differing:,}", f"{over:,}"]
    cells += [str(e) for e in extra] + ["; ".join(notes)]
    return "| " + " | ".join(cells) + " |"
