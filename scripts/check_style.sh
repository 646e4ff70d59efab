#!/usr/bin/env bash
# Checks the project's C++ against its layout (.clang-format) and its naming convention
# (.clang-tidy) and lists every departure; fails when there is one.
#   scripts/check_style.sh [build-dir...]     (configured builds: their compile_commands.json)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds=()
for b in "${@:-$root/build}"; do builds+=("$(cd "$b" && pwd)"); done
cd "$root"

mapfile -t sources < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tools/*.h' 'tools/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp')
echo "== Layout (clang-format) of ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# The naming of every source, through the compile databases of the builds given; a build that
# compiles several sources as one unit checks them together (scripts/tidy_units.py).
db="$(mktemp -d)"
trap 'rm -rf "$db"' EXIT
mapfile -t units < <(git ls-files -- 'src/*.cpp' 'tools/*.cpp' | python3 "$root/scripts/tidy_units.py" "$db" "$root" "${builds[@]}")
echo "== Naming (clang-tidy) of the sources and their headers, in ${#units[@]} units"
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 2 clang-tidy --config-file="$root/.clang-tidy" -p "$db" --quiet \
  2> >(grep -v '^[0-9]* warnings\? generated' >&2)
echo "Style: clean"
