#!/usr/bin/env python3
"""Writes the end-to-end workloads: the same bytes on every machine for a given size."""
import argparse
import os
import random

MIB = 1 << 20
WORDS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
         "india", "juliett", "kilo", "lima", "mike", "november", "oscar", "papa"]


def scalar(rng, i):
    kind = i % 5
    if kind == 0:
        return str(rng.randint(-100000, 1000000))
    if kind == 1:
        return '"%s %s %d"' % (rng.choice(WORDS), rng.choice(WORDS), rng.randint(0, 9999))
    if kind == 2:
        return rng.choice(["true", "false"])
    if kind == 3:
        return "null"
    return "%d.%02d" % (rng.randint(0, 99999), rng.randint(0, 99))


def write_until(path, size, head, tail, piece):
    """Writes head, pieces joined by commas until `size` bytes, then tail."""
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(head)
        written = len(head) + len(tail)
        i = 0
        while written < size:
            text = ("," if i else "") + piece(i)
            out.write(text)
            written += len(text)
            i += 1
        out.write(tail)


def flat_object(path, size, rng):
    write_until(path, size, "{\n", "\n}\n",
                lambda i: '\n  "field%07d": %s' % (i, scalar(rng, i)))


def record_array(path, size, rng):
    write_until(path, size, "[\n", "\n]\n", lambda i: (
        '\n  {"id": %d, "name": "%s", "score": %s, "active": %s}'
        % (i, rng.choice(WORDS), scalar(rng, 4), rng.choice(["true", "false"]))))


def nested_objects(path, size, rng):
    # Arrays hold plain values here: an array of objects inside a nested object leaves
    # elements open, so every later line is indented one TAB deeper and the output grows with
    # the square of the input (2 MiB of such nodes gave 8 GB of XML).
    def piece(i):
        return ('\n  "node%06d": {"meta": {"kind": "%s", "tags": ["%s", "%s"]}, '
                '"values": [%d, %d, %d], "child": {"name": "%s", "size": {"w": %d, "h": %d}}}'
                % (i, rng.choice(WORDS), rng.choice(WORDS), rng.choice(WORDS),
                   rng.randint(0, 999), rng.randint(0, 999), rng.randint(0, 999),
                   rng.choice(WORDS), rng.randint(1, 99), rng.randint(1, 99)))
    write_until(path, size, "{", "\n}\n", piece)


def small_files(folder, count, rng):
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        size = rng.randint(1024, 4096)
        flat_object(os.path.join(folder, "doc%05d.json" % n), size, rng)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--mib", type=int, default=64, help="size of each large workload")
    parser.add_argument("--files", type=int, default=2000, help="number of small files")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    size = args.mib * MIB
    flat_object(os.path.join(args.folder, "flat.json"), size, random.Random(1))
    record_array(os.path.join(args.folder, "records.json"), size, random.Random(2))
    nested_objects(os.path.join(args.folder, "nested.json"), size, random.Random(3))
    small_files(os.path.join(args.folder, "small"), args.files, random.Random(4))


if __name__ == "__main__":
    main()
