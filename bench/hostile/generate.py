#!/usr/bin/env python3
"""Writes one hostile input: the same bytes on every machine for a given shape and count."""
import argparse
import random

BLOCK = 1 << 16  # repetitions written per call, so huge files need little memory


def repeat(out, piece, count):
    while count > 0:
        n = min(count, BLOCK)
        out.write(piece * n)
        count -= n


def deep(out, levels):
    # Arrays holding objects, closed again: every level opens an element and ends a line.
    repeat(out, '[{"a":', levels)
    out.write("1")
    repeat(out, "}]", levels)


def members(out, count):
    out.write("{")
    for start in range(0, count, BLOCK):
        out.write(",".join('"k%d":%d' % (i, i) for i in range(start, min(count, start + BLOCK))))
        if start + BLOCK < count:
            out.write(",")
    out.write("}")


def bad_literals(out, count):
    # Each "tru" is an invalid boolean whose report quotes the whole rest of the text.
    out.write("[")
    repeat(out, "tru,", count - 1)
    out.write("tru]")


def string(out, mib):
    out.write('{"s":"')
    repeat(out, "x" * 1024, mib * 1024)
    out.write('"}')


def unclosed(out, count):
    # Documents whose string never ends: the first one runs over all the others.
    repeat(out, '{"k":"open\n', count)


def no_colon(out, mib):
    # Words, blanks, commas and brackets but not a single colon: one key as long as the file.
    rng = random.Random(64)
    words = ["alpha", "bravo", "[charlie]", "delta", "echo,", "foxtrot", "golf", "hotel"]
    line = " ".join(rng.choice(words) for _ in range(200)) + ",\n"
    size = mib << 20
    out.write("{")
    written = 1
    while written + len(line) <= size:
        out.write(line)
        written += len(line)
    out.write("x" * (size - written))


SHAPES = {"deep": deep, "members": members, "literals": bad_literals, "string": string,
          "unclosed": unclosed, "nocolon": no_colon}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("shape", choices=sorted(SHAPES))
    parser.add_argument("count", type=int, help="levels, members, literals, documents or MiB")
    parser.add_argument("path")
    args = parser.parse_args()
    with open(args.path, "w", encoding="ascii", newline="\n") as out:
        SHAPES[args.shape](out, args.count)


if __name__ == "__main__":
    main()
