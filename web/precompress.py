#!/usr/bin/env python3
"""Writes X.br beside each file X given (brotli, best quality), for a server that sends
pre-compressed files (web/serve.py does). Needs python3-brotli.
  precompress.py FILE..."""
import os
import sys

import brotli

def main():
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            data = f.read()
        mode = brotli.MODE_FONT if name.endswith((".otf", ".ttf")) else brotli.MODE_GENERIC
        packed = brotli.compress(data, quality=11, mode=mode)
        with open(name + ".br.tmp", "wb") as f:
            f.write(packed)
        os.replace(name + ".br.tmp", name + ".br")


if __name__ == "__main__":
    main()
