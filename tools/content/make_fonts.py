#!/usr/bin/python3
"""Writes the label fonts and their licences into <out>/fonts/ from the system's font packages.

    make_fonts.py --out DIR --texts PATH...

The app draws every label with these files and the generators measure with them, so what a
screen looks like no longer depends on the fonts a machine has installed. The Chinese face is
cut to GB 2312, the Latin ranges and every character of the given texts (the series sources,
the screens' captions), which keeps what a parent types showing at a fifth of the face's size.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import label_fonts  # noqa: E402

# The Chinese face: the simplified Chinese member of the collection fonts-noto-cjk installs.
CJK_COLLECTION = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_FAMILY = "Noto Sans CJK SC"
CJK_LICENCE = "/usr/share/doc/fonts-noto-cjk/copyright"
# The face for what the Chinese face lacks (the phonetic alphabet): from fonts-dejavu-core.
LATIN_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LATIN_LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

# Ranges kept whatever the texts hold: Latin with its accents and the phonetic letters, general
# punctuation, letter-like symbols, arrows, numbers in circles, shapes, Chinese punctuation and
# the full-width forms.
KEPT_RANGES = [(0x20, 0x7E), (0xA0, 0x2FF), (0x2000, 0x206F), (0x2100, 0x21FF),
               (0x2460, 0x24FF), (0x25A0, 0x25FF), (0x3000, 0x303F), (0xFF00, 0xFFEF)]


def gb2312():
    """Every character of GB 2312 (rows 0xA1-0xF7, cells 0xA1-0xFE)."""
    chars = set()
    for row in range(0xA1, 0xF8):
        for cell in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([row, cell]).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    return chars


def text_characters(paths):
    """Characters of the UTF-8 text files under the paths (files or folders)."""
    chars = set()
    for path in paths:
        files = [path] if os.path.isfile(path) else sorted(
            os.path.join(d, f) for d, _, names in os.walk(path) for f in names)
        for name in files:
            try:
                with open(name, encoding="utf-8") as f:
                    chars.update(ord(c) for c in f.read())
            except (UnicodeDecodeError, OSError):
                continue  # a picture or a recording: no text to keep
    return chars


def cjk_face():
    """The Chinese face out of its collection."""
    from fontTools.ttLib import TTCollection

    for face in TTCollection(CJK_COLLECTION).fonts:
        if face["name"].getDebugName(1) == CJK_FAMILY:
            return face
    raise SystemExit("make_fonts: %s has no %s" % (CJK_COLLECTION, CJK_FAMILY))


def subset(face, chars):
    """Cuts the face to the characters, keeping everything that shapes and hints them."""
    from fontTools import subset as fs

    options = fs.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True  # what no face has still shows as a box
    subsetter = fs.Subsetter(options)
    subsetter.populate(unicodes=sorted(chars))
    subsetter.subset(face)


def write_if_changed(out, save):
    """Writes through a temporary file, and leaves the file alone when it would not change, so
    a build tool does not measure and draw everything again for a caption's new line."""
    part = out + ".part"
    save(part)
    with open(part, "rb") as new:
        made = new.read()
    try:
        with open(out, "rb") as old:
            if old.read() == made:
                os.remove(part)
                return
    except FileNotFoundError:
        pass
    os.replace(part, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--texts", nargs="*", default=[])
    args = parser.parse_args()
    folder = os.path.join(args.out, label_fonts.FOLDER)
    os.makedirs(folder, exist_ok=True)

    chars = gb2312() | text_characters(args.texts)
    for low, high in KEPT_RANGES:
        chars.update(range(low, high + 1))
    face = cjk_face()
    subset(face, chars)
    face.recalcTimestamp = False  # the same characters make the same file
    write_if_changed(os.path.join(folder, label_fonts.CJK_FILE), face.save)
    for source, name in [(LATIN_FILE, label_fonts.LATIN_FILE), (CJK_LICENCE, label_fonts.CJK_LICENCE),
                         (LATIN_LICENCE, label_fonts.LATIN_LICENCE)]:
        write_if_changed(os.path.join(folder, name), lambda part, s=source: shutil.copyfile(s, part))


if __name__ == "__main__":
    main()
