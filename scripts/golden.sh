#!/usr/bin/env bash
# The golden dump of every result (examples, real files, synthetic corpus).
#   scripts/golden.sh            compare this build's results with tests/golden/dump.jsonl
#   scripts/golden.sh update     take this build's results over into tests/golden/dump.jsonl
#   scripts/golden.sh tolerant   compare, numbers within 1e-9 relative counting as equal
# Builds first (build/), so it always speaks of the code as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
cmake --build "$build" --target orvessa-golden examples linefiles >/dev/null
work="$build/golden"
rm -rf "$work"
"$build/bin/orvessa-golden" write --line-db "$build/bin/elements" --examples "$build/examples" \
  --testdata "$root/../shared/testdata" --work "$work" --out "$work/dump.jsonl"
case "${1:-compare}" in
  update) cp "$work/dump.jsonl" "$root/tests/golden/dump.jsonl" && echo "tests/golden/dump.jsonl updated" ;;
  tolerant) "$build/bin/orvessa-golden" compare "$root/tests/golden/dump.jsonl" "$work/dump.jsonl" --tolerance 1e-9 ;;
  *) "$build/bin/orvessa-golden" compare "$root/tests/golden/dump.jsonl" "$work/dump.jsonl" ;;
esac
