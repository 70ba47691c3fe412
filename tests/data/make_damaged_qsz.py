#!/usr/bin/env python3
"""Writes the damaged compressed question files of tests/data/damaged-qsz
(also the fuzzer's seed corpus). Each must stop the reader cleanly."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "damaged-qsz")


def text(b):
    return struct.pack("<i", len(b)) + b


def record(question, answers, picture=None, end=None):
    out = text(question)
    if picture is not None:
        cls, data = picture
        out += struct.pack("<i", -1) + text(cls)
        out += struct.pack("<i", end) + data
    out += struct.pack("<i", len(answers))
    for a, right in answers:
        out += text(a) + struct.pack("<i", -1 if right else 0)
    return out


good = record("2+2=?".encode("cp1251"), [(b"4", True), (b"5", False)])
three = good + record("Столица?".encode("cp1251"), [("Москва".encode("cp1251"), True), (b"X", False)]) + good
files = {
    "cut_short.qsz": zlib.compress(three * 20, 9)[:-40],
    "bad_zlib_data.qsz": (lambda z: z[:10] + bytes(b ^ 0x5A for b in z[10:30]) + z[30:])(zlib.compress(three * 20, 9)),
    "bad_adler.qsz": zlib.compress(three, 9)[:-4] + b"\0\0\0\0",
    "not_zlib.qsz": "?1\r\nЭто исходный текст, а не сжатый файл\r\n+a\r\n-b\r\n".encode("cp1251"),
    "empty_file.qsz": b"",
    "huge_text_length.qsz": zlib.compress(good + struct.pack("<i", 0x7FFFFFF0) + b"abc", 9),
    "huge_answer_count.qsz": zlib.compress(good + text(b"Q") + struct.pack("<i", 0x7FFFFFFF) + text(b"a") + struct.pack("<i", -1), 9),
    "huge_class_length.qsz": zlib.compress(good + text(b"Q") + struct.pack("<ii", -1, 0x7FFFFFFF) + b"TBitmap", 9),
    "huge_answer_length.qsz": zlib.compress(good + text(b"Q") + struct.pack("<ii", 2, 0x7FFFFFFF) + b"a", 9),
    "picture_offset_past_end.qsz": zlib.compress(good + record(b"Q", [(b"a", True), (b"b", False)], (b"TBitmap", b"BM"), 0x7FFFFFFF), 9),
    "picture_offset_backwards.qsz": zlib.compress(good + record(b"Q", [(b"a", True), (b"b", False)], (b"TBitmap", b"BM"), 0), 9),
    "picture_offset_negative.qsz": zlib.compress(good + record(b"Q", [(b"a", True), (b"b", False)], (b"TBitmap", b"BM"), -2), 9),
    "record_cut_at_picture.qsz": zlib.compress(good + text(b"Q") + struct.pack("<i", -1) + text(b"TJPEGImage")[:6], 9),
    "one_answer_record.qsz": zlib.compress(good + record(b"Q", [(b"a", True)]) + good, 9),
}
os.makedirs(HERE, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
