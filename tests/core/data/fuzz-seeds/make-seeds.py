#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/SaveRecordFuzz.cpp. The first byte of each picks the entry point
(0 JSON text, 1 stored record, 2 table text inside a compressed record, 3 Base64 and GZIP bytes).
Run by hand; the seeds are committed."""
import base64
import glob
import gzip
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "SaveRecordFuzz")
RECORDS = os.path.join(HERE, "..", "records")

JSON = [
    b'{"a":1, "b":[1, 2.5, "x", true, false, null], "c":{}}',
    b'{"i":2147483647, "j":-2147483648, "k":12345678901, "l":123456789012345678}',
    b'[0.100000001490116, 9.00719925474099E+15, 1E-05, 1.5e3, -0.0, 1e5]',
    b'"esc \\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\ud83d\\ude00 \\u0000"',
    b'{"a":1, "a":2} trailing',
    b'[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]',
    "{\"raw\":\"Zo\u00eb \U0001F3C3\"}".encode("utf-8"),
]
TABLES = [
    b'{"stats_boot_count":3, "f":2, "ftenth":0.100000001490116, "l":"9007199254740993", "s":null}',
    b'{"list":"{\\"savedList\\":[1, 2, 3]}", "dict":"{\\"key\\":[\\"a\\"], \\"value\\":[1]}"}',
    b'{}',
]


def write(name, mode, payload):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bytes([mode]) + payload)


os.makedirs(OUT, exist_ok=True)
for i, text in enumerate(JSON):
    write(f"json-{i}", 0, text)
for path in sorted(glob.glob(os.path.join(RECORDS, "*.txt"))):
    write("record-" + os.path.basename(path)[:-4], 1, open(path, "rb").read())
for i, text in enumerate(TABLES):
    write(f"table-{i}", 2, text)
    write(f"gzip-{i}", 3, gzip.compress(text, mtime=0))
    write(f"base64-{i}", 3, base64.b64encode(text))
