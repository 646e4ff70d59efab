#!/usr/bin/env python3
"""Writes the compile database clang-tidy checks the naming with, and prints its units.

    tidy_units.py OUT_DIR SOURCE_ROOT BUILD_DIR... < sources

`sources` lists (one per line, relative to SOURCE_ROOT) the files whose naming is checked. A build
that compiles several of them as one unit (a unity build) gives that unit: the files it includes
are checked through it, and their shared headers are read once instead of once per file. Every
other listed file is checked on its own, from the first build that compiles it. The compiler's
precompiled headers are left out: clang cannot read them, and every source includes what it uses.
"""
import json
import os
import re
import sys

PCH = re.compile(r" -include [^ ]*cmake_pch\.hxx| -Winvalid-pch")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)


def main():
    out_dir, root, builds = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3:]
    wanted = {os.path.join(root, line.strip()) for line in sys.stdin if line.strip()}
    entries, units, covered = [], [], set()
    plain = {}
    for build in builds:
        build_root = os.path.realpath(build) + os.sep
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            for entry in json.load(f):
                entry["command"] = PCH.sub("", entry["command"])
                path = entry["file"]
                if "/Unity/unity_" in path:
                    with open(path, encoding="utf-8") as unit:
                        included = [os.path.realpath(p) for p in INCLUDE.findall(unit.read())]
                    # Only units of checked files and the build's own generated sources (not the
                    # tests').
                    ours = [p for p in included if p in wanted]
                    generated = all(p in wanted or p.startswith(build_root) for p in included)
                    if ours and generated and not covered.issuperset(ours):
                        covered.update(ours)
                        entries.append(entry)
                        units.append(path)
                elif (real := os.path.realpath(path)) in wanted:
                    plain.setdefault(real, entry)
    for path, entry in sorted(plain.items()):
        if path not in covered:
            entries.append(entry)
            units.append(entry["file"])
    with open(os.path.join(out_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)
    print("\n".join(units))


if __name__ == "__main__":
    main()
