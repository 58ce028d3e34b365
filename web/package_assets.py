#!/usr/bin/env python3
"""The page's assets in two packages: the first holds what the first scenes read before they
show (the launch, consent and splash scenes, the fonts, the interface's strings), and is in the
module's file system before `main`; the second holds everything else (the table, the cards'
faces, the parchment, the music, the figure, the ads' pictures) and is fetched beside the first,
then mounted while the first scenes play.

    python3 web/package_assets.py --assets assets --prepared build/page_assets \
        --folders audio figure scenes texts textures ads --exclude 'textures/faces_large/*' \
        --first scenes/launch.json ... --out-first page/orvanthe.data --out-rest page/orvanthe_rest.data

Every file of --prepared (web/prepare_assets.py's lighter copies) is packaged, in place of the
file of the same name under --assets if there is one. --first takes names or patterns (fnmatch) of asset paths.

A package is "ORVPACK1", the length of its index (4 bytes, little-endian), the index (JSON: a
list of {"path", "start", "end"}, offsets into what follows) and the files' bytes one after
another. Paths are relative to the assets folder.

A scene of the first package may name no file of the second: the scene would start before that
file is there. Every string of such a scene that is the path of a packaged file is checked, and
the build fails if one is in the second package. Each output is written to a temporary name and
renamed into place, so an interrupted run leaves no half-written package.
"""

import argparse
import fnmatch
import json
import os
import pathlib
import struct
import sys

MAGIC = b"ORVPACK1"


def gather(assets, prepared, folders, exclude):
    """Every packaged asset path, sorted, with the file its bytes come from: the folders' files
    but the excluded, and the prepared copies in place of their originals."""
    files = {}
    for folder in folders:
        for path in sorted((assets / folder).rglob("*")):
            if not path.is_file():
                continue
            name = path.relative_to(assets).as_posix()
            if any(fnmatch.fnmatch(name, pattern) for pattern in exclude):
                continue
            files[name] = path
    for path in sorted(prepared.rglob("*")):
        if path.is_file():
            files[path.relative_to(prepared).as_posix()] = path
    return dict(sorted(files.items()))


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield from strings_of(key)
            yield from strings_of(item)


def split(files, first_patterns):
    first = [n for n in files if any(fnmatch.fnmatch(n, p) for p in first_patterns)]
    rest = [n for n in files if n not in first]
    return first, rest


def late_files_of_first_scenes(files, first):
    """The files of the second package named by scenes of the first: (scene, file) pairs."""
    later = set(files) - set(first)
    found = []
    for name in first:
        if not (name.startswith("scenes/") and name.endswith(".json")):
            continue
        with open(files[name], encoding="utf-8") as f:
            scene = json.load(f)
        found += [(name, s) for s in sorted(set(strings_of(scene))) if s in later]
    return found


def write_package(out, names, files):
    index, chunks, offset = [], [], 0
    for name in names:
        data = files[name].read_bytes()
        index.append({"path": name, "start": offset, "end": offset + len(data)})
        chunks.append(data)
        offset += len(data)
    head = json.dumps(index, separators=(",", ":")).encode("utf-8")
    out.parent.mkdir(parents=True, exist_ok=True)
    temporary = out.with_name(f".{out.name}.{os.getpid()}")
    with open(temporary, "wb") as f:
        f.write(MAGIC + struct.pack("<I", len(head)) + head)
        for chunk in chunks:
            f.write(chunk)
    os.replace(temporary, out)


def read_package(path):
    """The files of a package by path (the page's loader does the same in pre.js)."""
    data = pathlib.Path(path).read_bytes()
    if data[: len(MAGIC)] != MAGIC:
        raise ValueError(f"{path} is not an asset package")
    (length,) = struct.unpack_from("<I", data, len(MAGIC))
    start = len(MAGIC) + 4
    index = json.loads(data[start : start + length])
    body = data[start + length :]
    return {e["path"]: body[e["start"] : e["end"]] for e in index}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True, type=pathlib.Path)
    ap.add_argument("--prepared", required=True, type=pathlib.Path)
    ap.add_argument("--folders", nargs="+", required=True)
    ap.add_argument("--exclude", nargs="*", default=[])
    ap.add_argument("--first", nargs="+", required=True)
    ap.add_argument("--out-first", required=True, type=pathlib.Path)
    ap.add_argument("--out-rest", required=True, type=pathlib.Path)
    a = ap.parse_args()

    files = gather(a.assets, a.prepared, a.folders, a.exclude)
    first, rest = split(files, a.first)
    unmatched = [p for p in a.first if not any(fnmatch.fnmatch(n, p) for n in files)]
    if unmatched:
        sys.exit(f"package_assets: no asset matches {', '.join(unmatched)}")
    late = late_files_of_first_scenes(files, first)
    if late:
        sys.exit("package_assets: scenes of the first package name files of the second:\n" +
                 "\n".join(f"  {scene}: {name}" for scene, name in late))
    write_package(a.out_first, first, files)
    write_package(a.out_rest, rest, files)


if __name__ == "__main__":
    main()
