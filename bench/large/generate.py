#!/usr/bin/env python3
"""Writes one large input: a flat object of nested records, repeated up to the asked size."""
import argparse
import random

MIB = 1 << 20
WORDS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"]
# Text beyond ASCII: in UTF-8 it makes the input UTF-8, in Windows-1252 it stays one byte each.
WIDE = ["Zo\u00eb", "caf\u00e9", "na\u00efve", "\u00e5ngstr\u00f6m", "se\u00f1or", "\u00fcber"]


def number(rng, i):
    kind = i % 6
    return [str(rng.randint(-100000, 1000000)), "%d.%03d" % (rng.randint(0, 9999), i % 1000),
            "-0.5", "1e3", "12345678901234567890", "0"][kind]


def text(rng, i, wide):
    n = 1 + i % 9
    words = [rng.choice(WIDE if wide and k % 3 == 0 else WORDS) for k in range(n)]
    extra = ["", " \\\"q\\\"", " a\\/b", " tab\\there", " \\u00e9t\\u00e9", " line\\nbreak"][i % 6]
    return '"' + " ".join(words) + extra + '"'


def block(rng, start, size, wide):
    parts = []
    written = 0
    i = start
    while written < size:
        piece = ('\n  "rec%09d": {"id": %d, "name": %s, "score": %s, "ok": %s, "none": null, '
                 '"tags": [%s, %s], "where": {"city": %s, "pos": {"x": %s, "y": %s}}},'
                 % (i, i, text(rng, i, wide), number(rng, i), rng.choice(["true", "false"]),
                    text(rng, i + 1, wide), number(rng, i + 2), text(rng, i + 3, wide),
                    number(rng, i + 4), number(rng, i + 5)))
        parts.append(piece)
        written += len(piece.encode("utf-8"))
        i += 1
    return "".join(parts), i


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("path")
    parser.add_argument("--mib", type=int, default=3072)
    parser.add_argument("--encoding", choices=["utf-8", "windows-1252"], default="utf-8")
    args = parser.parse_args()
    rng = random.Random(5)
    body, _ = block(rng, 0, 16 * MIB, True)
    data = body.encode(args.encoding)
    total = args.mib * MIB
    with open(args.path, "wb") as out:
        out.write(b"{")
        written = 1
        while written + len(data) < total:
            out.write(data)
            written += len(data)
        out.write(b'\n  "last": 1\n}\n')


if __name__ == "__main__":
    main()
