#!/usr/bin/env python3
"""Writes the CJK characters of the given texts (Hangul, kana, ideographs, CJK punctuation,
full-width forms: the ranges the font library brings the CJK face for, platform/drawing/fonts.cpp)
to OUT, one string, for the always-packaged CJK subset: the few characters that languages
written in other scripts show (every language's name in its own script).
  cjk_names.py OUT TEXT..."""
import os
import sys

RANGES = [(0x1100, 0x11FF), (0x2E80, 0x9FFF), (0xA960, 0xA97F), (0xAC00, 0xD7FF),
          (0xF900, 0xFAFF), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF), (0x20000, 0x3FFFF)]


def main(out, texts):
    chars = set()
    for path in texts:
        with open(path, encoding="utf-8-sig") as f:
            chars.update(c for c in f.read() if any(lo <= ord(c) <= hi for lo, hi in RANGES))
    if not chars:
        sys.exit("cjk_names.py: the texts hold no CJK character (so nothing to package)")
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
