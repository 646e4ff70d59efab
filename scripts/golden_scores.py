#!/usr/bin/env python3
"""Scores the synthetic entries of a golden dump against the elements drawn into them.

    scripts/golden_scores.py DUMP.jsonl TRUTH.jsonl [DUMP2.jsonl]

TRUTH is the truth.jsonl orvessa-golden writes beside its dump (build/golden/truth.jsonl). For each
dump and verdict mode: precision and recall of the reported elements (Detected or Trace; the air's
N, O, H and Ar aside) and how close the wavelength offset came to the instrument's error.
"""
import json
import sys

AIR = {"N", "O", "H", "Ar"}


def scores(dump, truth):
    rows = {}
    for line in open(dump):
        entry = json.loads(line)
        name = entry["name"]
        verified = name.endswith(" [verified]")
        base = name[: -len(" [verified]")] if verified else name
        if base not in truth:
            continue
        analysis = (entry.get("stdout") or {}).get("analysis")
        if not analysis:
            continue
        mode = "verified" if verified else "literal"
        row = rows.setdefault(mode, {"tp": 0, "reported": 0, "present": 0, "offsets": []})
        drawn = set(truth[base]["drawn"]) - AIR
        tested = {r["symbol"] for r in analysis["results"] if r["status"] != "Out of range"}
        reported = {r["symbol"] for r in analysis["results"] if r["status"] in ("Detected", "Trace")} - AIR
        present = drawn & tested
        row["tp"] += len(reported & present)
        row["reported"] += len(reported)
        row["present"] += len(present)
        row["offsets"].append(abs(analysis["offset"] - truth[base]["wavelength_error"]))
    return rows


def main():
    truth = {}
    for line in open(sys.argv[2]):
        t = json.loads(line)
        truth[t["name"]] = t
    for dump in [sys.argv[1]] + sys.argv[3:]:
        for mode, r in sorted(scores(dump, truth).items()):
            p = r["tp"] / r["reported"] if r["reported"] else float("nan")
            rec = r["tp"] / r["present"] if r["present"] else float("nan")
            off = sorted(r["offsets"])
            near = sum(1 for o in off if o <= 0.05) / len(off)
            print(f"{dump}: {mode:8s} precision {p:.3f} recall {rec:.3f} F1 {2 * p * rec / (p + rec):.3f}  "
                  f"offset within 0.05 nm {near:.3f}, median error {off[len(off) // 2]:.3f} nm")


if __name__ == "__main__":
    main()
