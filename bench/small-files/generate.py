#!/usr/bin/env python3
"""Writes many small files of realistic JSON (1 to 4 KB each): flat objects, arrays of
records and nested objects in turn, made with the standard workloads' text generator, so
strings carry escapes and non-ASCII UTF-8 and numbers come in every form.

  generate.py FOLDER [--files 2000]
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "standard"))
import generate as standard  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--files", type=int, default=2000)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    rng = random.Random(21)
    kinds = [standard.flat, standard.records, standard.nested]
    for n in range(args.files):
        size = rng.randint(1024, 4096)
        kinds[n % len(kinds)](os.path.join(args.folder, "doc%05d.json" % n), size,
                              random.Random(1000 + n))


if __name__ == "__main__":
    main()
