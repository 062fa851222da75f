#!/usr/bin/env python3
"""Writes realistic JSON workloads for the speed of the readers and formats: strings of mixed
length with escapes and non-ASCII UTF-8, numbers of every form, nesting of 3 to 6 levels.
The same bytes on every machine for a given size and seed.

  generate.py FOLDER [--mib 64] [--records-mib N] [--depth N]

writes flat.json (one object of many members), records.json (an array of records) and
nested.json (objects and arrays 3 to 6 levels deep), each about --mib MiB; --records-mib
writes big-records.json of that size instead of the three; --depth writes deep.json, an array
nested N levels deep.
"""
import argparse
import os
import random

MIB = 1 << 20
WORDS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
         "juliett", "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo"]
# Non-ASCII text of 2, 3 and 4 bytes per character: accents, Greek, Cyrillic, CJK, emoji.
FOREIGN = ["café", "naïve", "Zürich", "façade", "λόγος", "Москва", "日本語", "東京都",
           "한국어", "😀", "€100", "Ærø"]
ESCAPES = ["\\n", "\\t", "\\\"", "\\\\", "\\/", "\\u00e9", "\\u2014", "\\r\\n", "\\ud83d\\ude00"]


class Text:
    def __init__(self, rng):
        self.rng = rng

    def string(self):
        r = self.rng.random()
        if r < 0.35:  # short ASCII
            return '"%s"' % self.rng.choice(WORDS)
        if r < 0.55:  # a few words with non-ASCII text
            return '"%s %s %s"' % (self.rng.choice(WORDS), self.rng.choice(FOREIGN),
                                   self.rng.choice(WORDS))
        if r < 0.75:  # with escapes and markup characters
            parts = [self.rng.choice(WORDS), self.rng.choice(ESCAPES), self.rng.choice(WORDS),
                     self.rng.choice(["&", "<b>", "a > b", "Tom's"]), self.rng.choice(FOREIGN)]
            return '"%s"' % " ".join(parts)
        # a longer sentence, 60 to 400 bytes
        n = self.rng.randint(8, 50)
        words = [self.rng.choice(WORDS if self.rng.random() < 0.85 else FOREIGN)
                 for _ in range(n)]
        if self.rng.random() < 0.3:
            words.insert(self.rng.randrange(n), self.rng.choice(ESCAPES))
        return '"%s."' % " ".join(words).capitalize()

    def number(self):
        r = self.rng.random()
        if r < 0.3:
            return str(self.rng.randint(0, 1000))
        if r < 0.5:
            return str(self.rng.randint(-10**12, 10**12))
        if r < 0.7:
            return "%.2f" % self.rng.uniform(-10000, 10000)
        if r < 0.85:
            return repr(self.rng.uniform(-1, 1))
        if r < 0.95:
            return "%.6e" % self.rng.uniform(-1e30, 1e30)
        return self.rng.choice(["0", "-0", "1E+10", "2.5e-7", "123456789012345678901234"])

    def scalar(self):
        r = self.rng.random()
        if r < 0.5:
            return self.string()
        if r < 0.85:
            return self.number()
        if r < 0.95:
            return self.rng.choice(["true", "false"])
        return "null"

    def key(self):
        r = self.rng.random()
        if r < 0.8:
            return '"%s"' % self.rng.choice(WORDS)
        if r < 0.9:
            return '"%s_%d"' % (self.rng.choice(WORDS), self.rng.randint(0, 99))
        return '"%s"' % self.rng.choice(["first name", "2nd", "e-mail", "prix €", "名前",
                                         "a:b", "_x"])

    def keys(self, count):
        """`count` different keys: JSON allows repeats, but real objects seldom have them."""
        chosen = []
        while len(chosen) < count:
            key = self.key()
            if key not in chosen:
                chosen.append(key)
        return chosen

    def value(self, depth, limit):
        """A value nested up to `limit` levels below `depth`."""
        if depth >= limit or self.rng.random() < 0.45:
            return self.scalar()
        if self.rng.random() < 0.6:
            members = ["%s: %s" % (key, self.value(depth + 1, limit))
                       for key in self.keys(self.rng.randint(1, 5))]
            return "{" + ", ".join(members) + "}"
        items = [self.value(depth + 1, limit) for _ in range(self.rng.randint(0, 5))]
        return "[" + ", ".join(items) + "]"


def write_until(path, size, head, tail, piece):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(head)
        written = len(head) + len(tail)
        i = 0
        block = []
        while written < size:
            text = ("," if i else "") + piece(i)
            block.append(text)
            written += len(text.encode("utf-8"))
            i += 1
            if len(block) >= 1000:
                out.write("".join(block))
                block = []
        out.write("".join(block))
        out.write(tail)


def flat(path, size, rng):
    t = Text(rng)
    write_until(path, size, "{", "\n}\n", lambda i: '\n  "field%07d": %s' % (i, t.scalar()))


def record_maker(rng):
    t = Text(rng)

    def record(i):
        return ('\n  {"id": %d, "name": %s, "email": "%s%d@example.com", "score": %s, '
                '"active": %s, "tags": [%s, %s], "address": {"city": %s, "zip": "%05d", '
                '"geo": {"lat": %s, "lon": %s}}, "note": %s, "extra": %s}'
                % (i, t.string(), rng.choice(WORDS), i, t.number(),
                   rng.choice(["true", "false"]), t.string(), t.string(), t.string(),
                   rng.randint(0, 99999), t.number(), t.number(), t.string(), t.scalar()))
    return record


def records(path, size, rng):
    write_until(path, size, "[", "\n]\n", record_maker(rng))


def big_records(path, size, rng):
    """Records like records(), 64 MiB of them made once and written again until `size`."""
    record = record_maker(rng)
    block, block_size, i = [], 0, 0
    while block_size < min(size, 64 * MIB):
        text = "," + record(i)
        block.append(text)
        block_size += len(text.encode("utf-8"))
        i += 1
    block = "".join(block)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("[" + block[1:])
        written = block_size
        while written < size:
            out.write(block)
            written += block_size
        out.write("\n]\n")


def nested(path, size, rng):
    t = Text(rng)
    write_until(path, size, "{", "\n}\n", lambda i: '\n  "node%06d": %s' % (
        i, "{%s}" % ", ".join("%s: %s" % (key, t.value(1, rng.randint(3, 6)))
                               for key in t.keys(rng.randint(2, 4)))))


def deep(path, depth):
    with open(path, "w") as out:
        out.write("[" * depth + "]" * depth + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--mib", type=int, default=64)
    parser.add_argument("--records-mib", type=int, default=0)
    parser.add_argument("--depth", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    if args.records_mib:
        big_records(os.path.join(args.folder, "big-records.json"), args.records_mib * MIB,
                    random.Random(12))
    elif args.depth:
        deep(os.path.join(args.folder, "deep.json"), args.depth)
    else:
        size = args.mib * MIB
        flat(os.path.join(args.folder, "flat.json"), size, random.Random(11))
        records(os.path.join(args.folder, "records.json"), size, random.Random(12))
        nested(os.path.join(args.folder, "nested.json"), size, random.Random(13))


if __name__ == "__main__":
    main()
