#!/usr/bin/env bash
# Checks the project's C++ against its layout (.clang-format) and its naming convention
# (.clang-tidy) and lists every departure; fails when there is one.
#   scripts/check_style.sh [build-dir]     (a configured build: its compile_commands.json)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tools/*.h' 'tools/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp')
echo "== Layout (clang-format) of ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# clang cannot read the compiler's precompiled headers; every source includes what it uses anyway.
db="$(mktemp -d)"
trap 'rm -rf "$db"' EXIT
sed -e 's# -include [^ ]*cmake_pch\.hxx##g' -e 's# -Winvalid-pch##g' "$build/compile_commands.json" > "$db/compile_commands.json"
mapfile -t units < <(git ls-files -- 'src/*.cpp' 'tools/*.cpp' | grep -Fxf <(grep -o '"file": "[^"]*"' "$db/compile_commands.json" | sed -e 's#"file": "##' -e 's#"$##' -e "s#^$root/##"))
echo "== Naming (clang-tidy) of ${#units[@]} translation units and their headers"
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet 2> >(grep -v '^[0-9]* warnings\? generated' >&2)
echo "Style: clean"
