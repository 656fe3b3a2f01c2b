#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets from the examples.

    fuzz/make_seeds.py [OUTPUT-DIR]      (default: fuzz/corpus)

Each seed is laid out as its target reads it (see fuzz/fuzz_input.h):
translators, kbdump and kbcheck: flags (kbdump, kbcheck: the format),
counted .KBM, .RUL; kbdiff: format, counted old .KBM and .RUL, counted new
.KBM, new .RUL;
kbbuild: flags, description; kbinduce: flags, table; dbload: form, counted descriptor,
data; glimpane: key count, keys, label length, label, window, help text.
"""
import pathlib
import struct
import sys

top = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else top / "fuzz" / "corpus"


def counted(part: bytes) -> bytes:
    return struct.pack("<H", len(part)) + part


def put(target: str, name: str, data: bytes) -> None:
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


kb = top / "examples" / "kb"
for master in sorted(kb.glob("*.KBM")):
    rules = master.with_suffix(".RUL").read_bytes()
    for flags in (0, 3):
        seed = bytes([flags]) + counted(master.read_bytes()) + rules
        for target in ("fendlo", "fendmir", "fendwyn", "kbdump", "kbcheck"):
            put(target, f"{master.stem}_{flags}", seed)
    # kbconsult: answers typed (the first values, then numbers), given, or
    # the vectors.
    for flags, answers in ((0, b"1\n1\n1\n20000\n1\n"), (1, b""), (2, b"income=0.70\n")):
        seed = bytes([flags]) + counted(master.read_bytes()) + counted(answers) + rules
        put("kbconsult", f"{master.stem}_{flags}", seed)
    # kbdump: dot, and (3 was js already) python, sql and html.
    for form in (2, 4, 5, 6):
        put("kbdump", f"{master.stem}_{form}", bytes([form]) + counted(master.read_bytes()) + rules)
    put("kbbuild", master.stem, bytes([0]) + master.with_suffix(".kb").read_bytes())
    # kbdiff: the knowledge base against itself, and against each other one.
    for other in sorted(kb.glob("*.KBM")):
        seed = (bytes([0]) + counted(master.read_bytes()) + counted(rules) +
                counted(other.read_bytes()) + other.with_suffix(".RUL").read_bytes())
        put("kbdiff", f"{master.stem}_{other.stem}", seed)
    # kbdiff with the lines in common read once: the knowledge base against
    # itself and against a copy whose last leaf concludes something else.
    edited = rules.rstrip(b"\r\n")
    edited = edited[: edited.rfind(b" ") + 1] + b"changed\r\n"
    for name, new_rules in (("same", rules), ("edited", edited)):
        seed = (bytes([2]) + counted(master.read_bytes()) + counted(rules) +
                counted(master.read_bytes()) + new_rules)
        put("kbdiff", f"{master.stem}_{name}_2", seed)

# kbinduce: the table of examples read, and checked; a dBASE file.
plants = (top / "examples" / "induce" / "PLANTS.csv").read_bytes()
put("kbinduce", "PLANTS_0", bytes([0]) + plants)
put("kbinduce", "PLANTS_2", bytes([2]) + plants)
put("kbinduce", "STOCK_1", bytes([1]) + (top / "examples" / "dbload" / "STOCK_COMMA.DBF").read_bytes())

db = top / "examples" / "dbload"
fields = (db / "STOCK_FIELDS.TXT").read_bytes()
for form, name in ((0, "BLANK"), (1, "COMMA"), (2, "FIXED")):
    data = (db / f"STOCK_{name}.TXT").read_bytes()
    put("dbload", name, bytes([form]) + counted(fields) + data)
    # The same with the data in blocks of one byte.
    put("dbload", name + "_1", bytes([form + 3]) + counted(fields) + data)

help_text = (top / "examples" / "help" / "KBTOOLS.HLP").read_bytes()
labels = [b"INTRO", b"0"] + sorted(
    {line[1:].split(b"#")[0].strip() for line in help_text.splitlines() if line.startswith(b"#")})
pgdn, pgup, home, end = b"\0Q", b"\0I", b"\0G", b"\0O"
keys = [b"\x1b", pgdn + pgdn + pgup + end + home + b"\r", b"p\r", b"P" + pgdn + b"\x1b"]
for i, label in enumerate(labels[:6]):
    for j, key in enumerate(keys):
        window = b"\0" if j % 2 == 0 else bytes([1, 5, 3, 60, 20])
        seed = bytes([len(key)]) + key + bytes([len(label)]) + label + window + help_text
        put("glimpane", f"label{i}_keys{j}", seed)

# runtime: answer lines for the C consultation runtime and kbconsult.
for i, line in enumerate([b"0.70\n", b"-3.33\r\n", b"0." + b"0" * 59 + b"29999999e61\n", b"0e4001\n",
                          b" .25 \n", b"2e4\r\r\n", b"1\0\n", b"1e99999\n"]):
    put("runtime", f"line{i}", line)
