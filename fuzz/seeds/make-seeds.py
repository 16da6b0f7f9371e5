#!/usr/bin/env python3
"""Writes the committed seed inputs of the fuzz targets in fuzz/ into fuzz/seeds/<Target>/.
Sound files are made with sox (scripts/setup installs it); everything else is written here or
copied from the game's own content. Run by hand after changing a reader's format:
    fuzz/seeds/make-seeds.py"""
import glob
import json
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def folder(target):
    path = os.path.join(HERE, target)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write(target, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


def sox(args, suffix):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out" + suffix)
        subprocess.run(["sox", "-n"] + args[:-1] + [out] + args[-1].split(), check=True)
        with open(out, "rb") as f:
            return f.read()


# --- AudioClipFuzz: first byte 0 is a WAV file, 1 an Ogg Vorbis file.
def ogg_pages(data):
    at, pages = 0, []
    while at + 27 <= len(data):
        n = data[at + 26]
        lacing = data[at + 27:at + 27 + n]
        end = at + 27 + n + sum(lacing)
        pages.append((at, data[at:end]))
        at = end
    return pages


def audio():
    folder("AudioClipFuzz")
    tone = "synth 0.02 sine 440"
    wavs = {
        "u8-mono-8k": ["-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer", tone],
        "s16-stereo-22k": ["-r", "22050", "-c", "2", "-b", "16", tone],
        "s24-mono-44k": ["-r", "44100", "-c", "1", "-b", "24", tone],
        "s32-mono-48k": ["-r", "48000", "-c", "1", "-b", "32", "-e", "signed-integer", tone],
        "f32-stereo-48k": ["-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point", tone],
        "f64-mono-8k": ["-r", "8000", "-c", "1", "-b", "64", "-e", "floating-point", tone],
        "ima-adpcm-mono-8k": ["-r", "8000", "-c", "1", "-e", "ima-adpcm", tone],
        "ms-adpcm-stereo-8k": ["-r", "8000", "-c", "2", "-e", "ms-adpcm", tone],
        "alaw-mono-8k": ["-r", "8000", "-c", "1", "-e", "a-law", tone],
        "ulaw-mono-8k": ["-r", "8000", "-c", "1", "-e", "u-law", tone],
        "s16-3ch-8k": ["-r", "8000", "-c", "3", "-b", "16", tone],
    }
    for name, args in wavs.items():
        write("AudioClipFuzz", "wav-" + name, b"\0" + sox(args, ".wav"))
    oggs = {
        "mono-8k-q-1": ["-r", "8000", "-c", "1", "-C", "-1", "synth 0.05 sine 440"],
        "stereo-44k-q3": ["-r", "44100", "-c", "2", "-C", "3", "synth 0.05 sine 440 sine 660"],
        "mono-48k-q10": ["-r", "48000", "-c", "1", "-C", "10", "synth 0.03 noise"],
    }
    for name, args in oggs.items():
        write("AudioClipFuzz", "ogg-" + name, b"\1" + sox(args, ".ogg"))
    # The damaged comment headers that crashed or hung the reader.
    tone = sox(["-r", "8000", "-c", "1", "-C", "-1", "synth 0.05 sine 440"], ".ogg")
    comment = 58 + 27 + tone[58 + 26]
    vendor = struct.unpack_from("<I", tone, comment + 7)[0]
    count_at = comment + 11 + vendor
    three = bytearray(tone)
    struct.pack_into("<I", three, count_at, 3)
    write("AudioClipFuzz", "ogg-three-comments-claimed", b"\1" + bytes(three))
    long_comment = bytearray(tone)
    struct.pack_into("<I", long_comment, count_at + 4, 0x60000000)
    write("AudioClipFuzz", "ogg-comment-longer-than-file", b"\1" + bytes(long_comment))
    write("AudioClipFuzz", "ogg-first-page-only", b"\1" + tone[:58])
    # Findings of earlier runs, kept as regression files by the tests.
    for f in sorted(glob.glob(os.path.join(ROOT, "tests/engine/data/audio/*.ogg"))):
        with open(f, "rb") as source:
            write("AudioClipFuzz", "ogg-" + os.path.basename(f)[:-4], b"\1" + source.read())


# --- StoredSettingsFuzz and SaveInspectorFuzz: a stored-settings file.
def settings():
    files = {
        "empty": {"format": 1, "entries": {}},
        "each-type": {"format": 1, "entries": {
            "Tessel.DebugDraw": {"type": "int", "value": 1},
            "volume": {"type": "float", "value": 0.75},
            "name": {"type": "string", "value": "Zo\u00eb \U0001F3C3 \"quoted\" \\ \n"},
            "stats_boot_count": {"type": "int", "value": 2147483647},
            "low": {"type": "int", "value": -2147483648},
            "tiny": {"type": "float", "value": 1e-45},
            "big": {"type": "float", "value": 3.4028234663852886e38}}},
        "unknown-members": {"format": 1, "entries": {"a": {"type": "int", "value": 1, "extra": 2}},
                            "other": []},
        "wrong-types": {"format": 1, "entries": {"a": {"type": "int", "value": "1"},
                                                 "b": {"type": "float", "value": 1e300},
                                                 "c": {"type": "bool", "value": True},
                                                 "d": {"value": 1}, "e": [1]}},
        "future-format": {"format": 2, "entries": {"a": {"type": "int", "value": 1}}},
    }
    raw = {
        "repeated-key": '{"format": 1, "entries": {"a": {"type": "int", "value": 1}, '
                        '"a": {"type": "int", "value": 2}}}',
        "cut-short": '{"format": 1, "entries": {"a": {"type": "string", "value": "abc',
        "nested-deep": '{"format": 1, "entries": {"a": {"type": "int", "value": ' + "[" * 64 + "]" * 64 + "}}}",
        "not-json": "format=1\n",
    }
    for target in ("StoredSettingsFuzz", "SaveInspectorFuzz"):
        folder(target)
        for name, value in files.items():
            write(target, name + ".json", json.dumps(value, indent=4, ensure_ascii=False))
        for name, text in raw.items():
            write(target, name + ".json", text)
    # A stored record, as a bucket entry holds it, for the inspector's "decode".
    for record in sorted(glob.glob(os.path.join(ROOT, "tests/core/data/records/*.txt")))[:4]:
        shutil.copy(record, os.path.join(HERE, "SaveInspectorFuzz", "record-" + os.path.basename(record)))


# --- TextureFuzz: PNG files of each colour type and depth.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour, rows, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def textures():
    folder("TextureFuzz")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
    for colour, depths in {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}.items():
        for depth in depths:
            w, h = 5, 3
            row = (w * channels[colour] * depth + 7) // 8
            rows = b"".join(bytes([y % 5]) + bytes((x * 37 + y * 11) & 0xff for x in range(row)) for y in range(h))
            extra = chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", b"\x80\x40") if colour == 3 else b""
            write("TextureFuzz", "png-c%d-d%d.png" % (colour, depth), png(w, h, depth, colour, rows, extra))
    # Found by fuzzing: an image-data chunk claiming more than follows, which stb grew its buffer to.
    rows = b"\0" * 16
    write("TextureFuzz", "idat-claims-more-than-follows.png",
          png(5, 3, 8, 2, rows)[:33] + b"\x7f\xff\xff\xf0IDATx")
    for f in glob.glob(os.path.join(ROOT, "assets/Resources/**/*.png"), recursive=True):
        if os.path.getsize(f) < 16384:
            shutil.copy(f, os.path.join(HERE, "TextureFuzz", "asset-" + os.path.basename(f)))


# --- MeshFuzz, PointerScriptFuzz, ProjectSettingsFuzz, GameContentFuzz: JSON text.
def texts():
    folder("MeshFuzz")
    for f in glob.glob(os.path.join(ROOT, "assets/Resources/**/*.mesh.json"), recursive=True):
        shutil.copy(f, os.path.join(HERE, "MeshFuzz", os.path.basename(f)))
    write("MeshFuzz", "triangle.mesh.json",
          '{"vertices": [[0,0,0],[1,0,0],[0,1,0]], "normals": [[0,0,1],[0,0,1],[0,0,1]], '
          '"uv": [[0,0],[1,0],[0,1]], "triangles": [0,1,2], '
          '"blendShapes": [{"name": "Up", "deltaVertices": [[0,1,0],[0,1,0],[0,1,0]], '
          '"deltaNormals": [[0,0,0],[0,0,0],[0,0,0]]}]}')
    write("MeshFuzz", "no-triangles.mesh.json", '{"vertices": [[0,0,0]], "triangles": []}')

    folder("PointerScriptFuzz")
    write("PointerScriptFuzz", "tap.json",
          '[{"t": 0.5, "type": "down", "x": 10, "y": 20}, {"t": 0.75, "type": "move", "x": 30, "y": 20},\n'
          ' {"t": 1.0, "type": "up", "x": 30, "y": 20}]')
    write("PointerScriptFuzz", "two-fingers.json",
          '[{"t": 0, "type": "down", "x": 270, "y": 480, "id": 0}, {"t": 0, "type": "down", "x": 10, "y": 10, "id": 1},\n'
          ' {"t": 0.02, "type": "move", "x": 280, "y": 470, "id": 0}, {"t": 0.04, "type": "up", "x": 10, "y": 10, "id": 1},\n'
          ' {"t": 59.99, "type": "up", "x": 280, "y": 470, "id": 0}]')
    write("PointerScriptFuzz", "lost-release.json",
          '[{"t": 0.1, "type": "down", "x": 1, "y": 1}, {"t": 0.2, "type": "down", "x": 2, "y": 2, "id": 9}]')
    write("PointerScriptFuzz", "empty.json", "[]")

    folder("ProjectSettingsFuzz")
    shutil.copy(os.path.join(ROOT, "assets/ProjectSettings.json"),
                os.path.join(HERE, "ProjectSettingsFuzz", "game.json"))
    for f in glob.glob(os.path.join(ROOT, "tests/*/data/**/ProjectSettings.json"), recursive=True):
        name = os.path.relpath(f, ROOT).replace("/", "-")
        shutil.copy(f, os.path.join(HERE, "ProjectSettingsFuzz", name))
    write("ProjectSettingsFuzz", "one-level.json",
          '{"productName": "P", "fixedTimestep": 0.001, "layers": {"31": "Last"}, '
          '"quality": {"levels": [{"name": "Only", "antiAliasing": 8, "shadows": "All", '
          '"shadowResolution": "VeryHigh", "shadowDistance": 1000}], "default": "Only"}}')

    # Found by fuzzing: a number beyond a double was an exception nobody caught.
    write("ProjectSettingsFuzz", "number-beyond-double.json", '{"fixedTimestep": 4.1e06520731}')

    folder("GameContentFuzz")
    for pattern in ("assets/Scenes/*.json", "assets/Resources/**/*.json"):
        for f in glob.glob(os.path.join(ROOT, pattern), recursive=True):
            if os.path.getsize(f) < 32768:
                shutil.copy(f, os.path.join(HERE, "GameContentFuzz", os.path.basename(f)))


# --- FontFuzz: a first byte of style flags, then the smallest TrueType font with two glyphs (an
# empty notdef and a triangle for "A"), in a plain and a compound form.
def ttf(compound):
    tables = {}
    tables[b"head"] = struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000,
                                  0, 0, 0, 0, 1000, 1000, 0, 8, 2, 0, 0)
    tables[b"hhea"] = struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 1000, 0, 0, 1000,
                                  1, 0, 0, 0, 0, 0, 0, 0, 3 if compound else 2)
    glyphs = 3 if compound else 2
    tables[b"maxp"] = struct.pack(">IHHHHHHHHHHHHHH", 0x10000, glyphs, 3, 1, 3, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1)
    tables[b"hmtx"] = b"".join(struct.pack(">Hh", 600, 0) for _ in range(glyphs))
    triangle = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">HH", 2, 0)
    triangle += bytes([1, 1, 1]) + struct.pack(">hhh", 0, 500, -250) + struct.pack(">hhh", 0, 0, 700)
    glyf = [b"", triangle + b"\0" * (len(triangle) % 2)]
    if compound:
        # Glyph 2 is glyph 1 moved, with a scale: "A" maps to it.
        glyf.append(struct.pack(">hhhhh", -1, 0, 0, 600, 800) +
                    struct.pack(">HHbbH", 0x0002 | 0x0008, 1, 50, 20, 0x2000))
    offsets, data = [0], b""
    for g in glyf:
        data += g
        offsets.append(len(data))
    tables[b"glyf"] = data
    tables[b"loca"] = b"".join(struct.pack(">H", o // 2) for o in offsets)
    target = 2 if compound else 1
    # cmap format 4: 'A' (and nothing else) to the triangle.
    segments = [(0x41, 0x41, (target - 0x41) & 0xFFFF), (0xFFFF, 0xFFFF, 1)]
    seg = len(segments)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * seg, 0, seg * 2, 2, 0, seg * 2 - 2)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">H", s[2]) for s in segments)
    sub += b"\0\0" * seg
    tables[b"cmap"] = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    tables[b"post"] = struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0)
    names = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(names), 16 * 4, 4, len(names) * 16 - 64)
    at = 12 + 16 * len(names)
    body = b""
    for name in names:
        t = tables[name] + b"\0" * (-len(tables[name]) % 4)
        out += name + struct.pack(">III", 0, at + len(body), len(tables[name]))
        body += t
    return out + body


def fonts():
    folder("FontFuzz")
    write("FontFuzz", "plain.ttf", b"\0" + ttf(False))
    write("FontFuzz", "compound-bold.ttf", b"\1" + ttf(True))


audio()
settings()
textures()
texts()
fonts()
