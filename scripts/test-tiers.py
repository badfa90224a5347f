#!/usr/bin/env python3
"""Every ctest of a build carries exactly one tier label, so that `ctest -L TIER` (and
`make check`) runs what it says. Other labels (such as `monkey`) may stand beside it.

usage: test-tiers.py BUILD_DIR
"""
import json
import subprocess
import sys

TIERS = ("unit", "desktop", "audio", "e2e", "package", "web", "net")


def main():
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], check=True,
                             capture_output=True, text=True).stdout
    problems = []
    for test in json.loads(listing)["tests"]:
        if test["name"].endswith("_NOT_BUILT"):
            continue  # gtest's stand-in for a test program not built yet: its tests are not known
        labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
        tiers = [label for label in labels if label in TIERS]
        if len(tiers) != 1:
            problems.append(f"{test['name']}: labels {labels or 'none'}, needs exactly one of {', '.join(TIERS)}")
    for p in problems:
        print(p)
    if problems:
        print("tiers: label them in their tests/*/CMakeLists.txt (HACKING.md, Tests)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
