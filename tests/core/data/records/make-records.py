#!/usr/bin/env python3
"""Writes the stored-record fixtures with Python's own gzip, base64 and json modules, so the C++
reader is checked against records it did not write itself. Run by hand; the outputs are committed
and the tests never run Python.

Each <name>.txt is a stored record; <name>.expected.json is the table it must decode to, every
value tagged with the kind the reader must give it: {"int": 5}, {"long": 5}, {"float": 0.5},
{"string": "x"}, {"bool": true}, {"null": null}, {"object": {...}}, {"array": [...]}.
"""
import base64
import gzip
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# (key, kind, value); the kind is what our reader makes of the JSON number or value.
TABLE = [
    ("stats_boot_count", "int", 3),
    ("stats_install_time", "string", "638712345678901234"),
    ("coins", "int", 1250),
    ("negative", "int", -42),
    ("ten_chars", "int", 1234567890),
    ("big", "long", 12345678901),
    ("int_min", "long", -2147483648),
    ("music_volume", "float", 0.800000011920929),
    ("best_distance", "float", 1523.5),
    ("tiny", "float", 0.0001),
    ("player_name", "string", "Zo\u00eb \U0001F3C3 \"quoted\" tab\t/slash\\"),
    ("unlocked", "string", "{\"savedList\":[1, 2, 3]}"),
    ("nothing", "null", None),
]
NESTED = ("nested", {"a": [1, 2.5, "x", True, False, None]})


def tagged(value):
    if value is None:
        return {"null": None}
    if isinstance(value, bool):
        return {"bool": value}
    if isinstance(value, int):
        return {"int" if -2147483647 <= value <= 2147483647 else "long": value}
    if isinstance(value, float):
        return {"float": value}
    if isinstance(value, str):
        return {"string": value}
    if isinstance(value, list):
        return {"array": [tagged(v) for v in value]}
    return {"object": {k: tagged(v) for k, v in value.items()}}


def table(extra=()):
    plain = {k: v for k, _, v in TABLE}
    expected = {k: {kind: v} for k, kind, v in TABLE}
    plain[NESTED[0]] = NESTED[1]
    expected[NESTED[0]] = tagged(NESTED[1])
    for k, v in extra:
        plain[k] = v
        expected[k] = tagged(v)
    return plain, expected


def write(name, record_text, expected, form):
    with open(os.path.join(HERE, name + ".txt"), "w", encoding="utf-8", newline="") as f:
        f.write(record_text)
    with open(os.path.join(HERE, name + ".expected.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump({"form": form, "table": expected}, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


def b64gz(data, **kw):
    return base64.b64encode(gzip.compress(data, **kw)).decode("ascii")


plain, expected = table()

# Our own layout: ", " and ":" separators, \u escapes, members version, compressed, data.
text = json.dumps(plain, separators=(", ", ":"), ensure_ascii=True)
record = json.dumps({"version": "0.0.1.0", "compressed": True,
                     "data": b64gz(text.encode("utf-8"), compresslevel=9, mtime=0)},
                    separators=(", ", ":"))
write("python-compact", record, expected, "compressed")

# Python's defaults: ": " separators, raw UTF-8 inside the compressed table, members reordered.
text = json.dumps(plain, ensure_ascii=False)
record = json.dumps({"data": b64gz(text.encode("utf-8"), compresslevel=6, mtime=1700000000),
                     "compressed": True, "version": "0.0.1.0"})
write("python-default", record, expected, "compressed")

# The table split over two gzip members, as a concatenating tool would write it.
raw = json.dumps(plain, separators=(", ", ":")).encode("utf-8")
half = len(raw) // 2
data = base64.b64encode(gzip.compress(raw[:half], mtime=0) + gzip.compress(raw[half:], mtime=0)).decode("ascii")
write("python-two-members", json.dumps({"version": "0.0.1.0", "compressed": True, "data": data}), expected,
      "compressed")

# A version is not checked and unknown members are ignored.
record = json.dumps({"checksum": "ignored", "version": 7, "compressed": True,
                     "data": b64gz(json.dumps(plain).encode("utf-8"), mtime=0)})
write("python-extra-members", record, expected, "compressed")

# The plain form: the table itself, here spread over lines.
write("plain-indented", json.dumps(plain, indent=2, ensure_ascii=False) + "\n", expected, "plain")

# A plain table with "compressed": false is still the table, that member included.
plain_false, expected_false = table(extra=[("compressed", False)])
write("plain-compressed-false", json.dumps(plain_false, separators=(", ", ":")), expected_false, "plain")

# An empty table, as a bucket after DeleteAll is written.
write("python-empty-table", json.dumps({"version": "0.0.1.0", "compressed": True,
                                        "data": b64gz(b"{}", mtime=0)}, separators=(", ", ":")), {},
      "compressed")
