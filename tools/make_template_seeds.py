#!/usr/bin/env python3
"""Writes the template reader's fuzz seeds, made from the window's one description so that
they never hold an old copy of its lists (a resolution added shows in them at the next build).

    make_template_seeds.py DESCRIPTION FOLDER

    launcher-window   the template the program carries, with the program icon
    small-icon        the same template with a 1 x 1 icon in place of the program's
    cut-short         its first 1000 bytes: a template that ends inside a unit
"""
import json
import os
import struct
import sys

from generated import write_if_changed
from make_icon import build_ico
from make_template import window_template


def tiny_ico():
    """An ICO of one 1 x 1 image, 24 bits per pixel, with its 4-byte colour row and mask."""
    header = struct.pack('<IiiHHIIiiII', 40, 1, 2, 1, 24, 0, 8, 0, 0, 0, 0)
    image = header + b'\x20\x40\x80\x00' + b'\x00\x00\x00\x00'
    entry = struct.pack('<BBBBHHII', 1, 1, 0, 0, 0, 0, len(image), 6 + 16)
    return struct.pack('<HHH', 0, 1, 1) + entry + image


def main(description_path, folder):
    with open(description_path, encoding='utf-8') as f:
        description = json.load(f)
    os.makedirs(folder, exist_ok=True)
    whole = window_template(description, build_ico())
    write_if_changed(os.path.join(folder, 'launcher-window'), whole)
    write_if_changed(os.path.join(folder, 'small-icon'), window_template(description, tiny_ico()))
    write_if_changed(os.path.join(folder, 'cut-short'), whole[:1000])


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
