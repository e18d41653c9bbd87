#!/usr/bin/python3
"""Writes the app's catalogue <out>/strings.plist from the series sources.

    make_catalogue.py --series DIR --out DIR
"""

import argparse
import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import series  # noqa: E402
import text_fit  # noqa: E402

# A word list row's text ends by this share of the row: the progress mark stands at 92 %.
ROW_TEXT_END = 0.88

# The word lists' rows that draw at one catalogue size: (row width in design units, the
# label's left edge as a share of the row). The word list and the unit word list share theirs.
WORD_ROWS = {
    "unitwordlist_fontsize": [(445, 0.05), (425, 0.05)],
    "bookwordlist_fontsize": [(465, 0.06)],
}


def row_room(suffix):
    """Width a row text may take in the narrowest of the rows drawn at the size of `suffix`."""
    return min(width * (ROW_TEXT_END - x) for width, x in WORD_ROWS[suffix])


# Room in design units (a 480-wide window) each screen leaves for one line of
# text, and how it turns the catalogue value into the drawn size.
#   key suffix: (width, low, high, drawn size from value, texts of a book)
FONT_RULES = {
    # Word card: panel 0.9 x 480 wide, labels centred; cn and yb add 20.
    "word_en_fontsize": (400, 24, 36, lambda v: v, lambda b: [w.en for w in _words(b)]),
    "word_cn_fontsize": (400, 8, 24, lambda v: v + 20, lambda b: [w.cn for w in _words(b)]),
    "word_yb_fontsize": (400, 4, 14, lambda v: v + 20, lambda b: ["[ %s ]" % w.yb for w in _words(b)]),
    # Unit lists: label from 5 % to the mark, drawn at value - 2.
    "unitwordlist_fontsize": (row_room("unitwordlist_fontsize"), 16, 24, lambda v: v - 2,
                              lambda b: ["%s / %s" % (w.en, w.cn) for w in _words(b)]),
    # Whole-book list: label from 6 % to the mark, drawn at value.
    "bookwordlist_fontsize": (row_room("bookwordlist_fontsize"), 14, 22, lambda v: v,
                              lambda b: ["%s / %s" % (w.en, w.cn) for w in _words(b)]),
    # Spelling prompt: centred on the 480-wide window.
    "testkeyboard_cn_fontsize": (420, 22, 34, lambda v: v, lambda b: [w.cn for w in _words(b)]),
    # Wrong-answer list: 415 wide, columns at 3 %, 37 % and 70 %.
    "testkeyboard_resultcn_fontsize": (132, 10, 18, lambda v: v, lambda b: [w.cn for w in _words(b)]),
    "testkeyboard_resulten_fontsize": (128, 10, 18, lambda v: v, lambda b: [w.en for w in _words(b)]),
}


# Texts drawn in a fixed box, left and top aligned, at label scale 0.5: the font size, the
# box width and the height the screen leaves them before the next item below (the links of
# the first consent dialog, the buttons of the second and of the deletion form, the text
# field of the update form), all in the label's own pixels.
#   caption key: (font size, width, room)
BOXED_CAPTIONS = {
    "yszc_yyxy_content": (38, 690, 254),
    "second_yszc_yyxy_content": (38, 690, 136),
    "update_acount_content": (44, 760, 152),
    "del_acount_content": (50, 760, 692),
    # The download message box's sentence for each failure class.
    "err_network": (20, 320, 120),
    "err_server": (20, 320, 120),
    "err_slow": (20, 320, 120),
    "err_damaged": (20, 320, 120),
    "err_space": (20, 320, 120),
}


def caption_faults(captions):
    """One message per boxed caption that wraps taller than the room its screen leaves."""
    faults = []
    for key, (size, width, room) in sorted(BOXED_CAPTIONS.items()):
        height = text_fit.wrapped_height(captions[key], size, width)
        if height > room:
            faults.append("caption '%s' needs %d px but its screen leaves %d" % (key, height, room))
    return faults


# The unit title of the word lists stands between two items: the arrows of the word list and
# the back button of the unit word list and its mirror. Each list draws the whole title
# centred, wrapped into lines of the room's width, at the size the catalogue gives for the
# book: the largest up to the list's own size at which every title of the book takes at most
# TITLE_LINES lines no taller than the room above the list's rows. Sizes, room and height in
# the label's own pixels (label scale 0.5).
#   key suffix: (size of the list, smallest size, room, height)
UNIT_TITLE_RULES = {
    "wordlist_title_fontsize": (70, 30, 528, 146),
    "unitwordlist_title_fontsize": (76, 30, 518, 178),
}
TITLE_LINES = 2


def title_size(titles, high, low, room, height):
    """Largest size in [low, high] at which every title wraps into TITLE_LINES lines in the room."""
    face = text_fit.label_face()
    for size in range(high, low - 1, -1):
        if all(text_fit.line_count(t, size, room, face) <= TITLE_LINES and
               text_fit.wrapped_height(t, size, room, face) <= height for t in titles):
            return size
    return low


def title_sizes(book):
    titles = [u.title for u in book.units]
    return {"b%d_%s" % (book.index, suffix): title_size(titles, *rule)
            for suffix, rule in sorted(UNIT_TITLE_RULES.items())}


def _words(book):
    return [w for u in book.units for w in u.words]


def font_sizes(book):
    sizes = {}
    for suffix, (width, low, high, drawn, texts) in sorted(FONT_RULES.items()):
        sizes["b%d_%s" % (book.index, suffix)] = text_fit.largest_fitting(texts(book), width, low, high, drawn)
    return sizes


# The same-sound spellings of a word, as its "b%d_hp%d_%d" text: spellings joined by ";".
HOMOPHONE_SEPARATOR = ";"


def catalogue(books, captions, homophones=None):
    data = dict(captions)
    words = {}
    for book in books:
        data["book%d_id" % book.index] = book.id
        data["book%d_name" % book.index] = book.name
        n = book.index
        words["b%d_unit_num" % n] = len(book.units)
        for u, unit in enumerate(book.units, start=1):
            words["b%d_unitname_%d" % (n, u)] = unit.title
            words["b%d_wordnum_unit%d" % (n, u)] = len(unit.words)
            for w, word in enumerate(unit.words, start=1):
                words["b%d_en%d_%d" % (n, u, w)] = word.en
                words["b%d_cn%d_%d" % (n, u, w)] = word.cn
                words["b%d_yb%d_%d" % (n, u, w)] = word.yb
                if homophones and word.en in homophones:
                    words["b%d_hp%d_%d" % (n, u, w)] = HOMOPHONE_SEPARATOR.join(homophones[word.en])
        words.update(font_sizes(book))
        words.update(title_sizes(book))
    data["dict"] = words
    return {"metadata": {"format": 1}, "data": data}


def write_plist(path, root):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        plistlib.dump(root, f, fmt=plistlib.FMT_XML, sort_keys=True)
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--series", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    try:
        books = series.load_books(args.series)
        captions = series.load_captions(args.series)
        homophones = series.load_homophones(args.series, books)
        faults = caption_faults(captions)
        if faults:
            for fault in faults:
                print("make_catalogue: %s" % fault, file=sys.stderr)
            return 1
        os.makedirs(args.out, exist_ok=True)
        write_plist(os.path.join(args.out, "strings.plist"), catalogue(books, captions, homophones))
    except (series.SeriesError, OSError) as e:
        print("make_catalogue: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
