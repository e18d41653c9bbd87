#!/usr/bin/python3
"""Checks that the drawn interface pictures fit the room their screens give them.

    check_layout.py --ui DIR

Every screen below places pictures at a position (percent of the 480 x 800 design window,
from the bottom-left corner) and a design scale. What counts is a picture's ink (its pixels
that are not almost transparent), so margins and soft shadows may touch. On each screen no
two listed pictures may overlap, every one must lie inside the window, and a picture listed
with "inside" must lie within the ink of the one it names. Pictures that pulse are checked
at the top of the pulse.

Texts the screens draw over our art (SCREEN_TEXTS) must stand out: a WCAG contrast ratio of
at least MIN_CONTRAST against at least MIN_SHARE of the pixels of the pictures behind them,
inside the text's box. With --catalogue the word lists' unit titles of every unit of every
book are checked so as well, and must fit their room: at most two lines, clear of the items
beside them and of the list below.

Quiet on success; on failure one line per fault on standard error and exit status 1.
"""

import argparse
import os
import plistlib
import sys

import cairo

import picture_names

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import text_fit  # noqa: E402

DESIGN_W, DESIGN_H = 480.0, 800.0
PULSE = 1.1
# Alpha at or below which a pixel counts as empty (shadows fade out below it).
INK_ALPHA = 40


# Stretched pictures: their x and y scale, as the picture table draws them for.
_ASPECT = {name: p["aspect"] for name, _, _, _, p in picture_names.PICTURES if "aspect" in p}


class Item:
    def __init__(self, name, x, y, sx, sy=None, anchor=(0.5, 0.5), pulse=False, inside=None,
                 round=False):
        self.name, self.x, self.y = name, x, y
        self.sx, self.sy = sx, sx if sy is None else sy
        self.anchor, self.pulse, self.inside = anchor, pulse, inside
        # A round picture is a disc within its ink box: boxes may meet at the corners.
        self.round = round


def _units(count):
    """Check boxes and captions of the test options' unit grid."""
    rows = {4: (42, 30), 6: (47, 35, 23), 8: (48, 39, 30, 21), 10: (49, 42, 35, 28, 21)}[count]
    items = []
    for i in range(1, count + 1):
        y = rows[(i - 1) // 2]
        left = i % 2 == 1
        items.append(Item("check_box_normal.png", 13 if left else 58, y, 1, inside="test_option_unitbg.png"))
        items.append(Item("test_option_unit%d.png" % i, 16 if left else 61, y, 0.42, anchor=(0, 0.5)))
    return items


def _keys():
    items = []
    for row, (y, count) in enumerate(((45, 10), (35, 10), (25, 10))):
        for k in range(count):
            items.append(Item("test_wordbtn_bg.png", 10 + 9 * k, y, 0.26))
    return items


def _bottom_row(switch):
    """The page reader's buttons, with the picture the reading switch shows."""
    return [Item("btn_back_book.png", 10, 4, 0.65), Item(switch, 50, 4, 0.75),
            Item("book_btn_prev.png", 70, 4, 0.75, round=True),
            Item("book_btn_next.png", 90, 4, 0.75, round=True)]


_TEST_OPTIONS = [
    Item("radio_button_off.png", 13, 70, 1, round=True),
    Item("test_option_type1.png", 18, 70, 0.42, anchor=(0, 0.5)),
    Item("radio_button_on.png", 58, 70, 1, round=True),
    Item("test_option_type2.png", 63, 70, 0.42, anchor=(0, 0.5)),
    Item("test_option_type_title.png", 50, 78, 0.5),
    Item("test_option_unit_title1.png", 50, 57, 0.5),
    Item("test_option_btn.png", 50, 9, 0.5),
    Item("btn_back_testoption.png", 10, 82, 0.55),
]

_KEYBOARD = _keys() + [
    Item("test_keyup_no.png", 15, 8, 0.5),
    Item("test_keyspace.png", 38, 8, 0.5),
    Item("test_keyback.png", 62, 8, 0.5),
    Item("test_okbtn.png", 85, 8, 0.5),
    Item("btn_back_testkeyboard.png", 10, 84, 0.55),
    Item("test_input.png", 50, 58, *_ASPECT["test_input.png"]),
]

SCREENS = {
    "main menu": [
        Item("menu_book1.png", 40, 32, 0.65, pulse=True),
        Item("menu_btn_left.png", 85, 32 - 50 / 8.0, 0.7, pulse=True, round=True),
        Item("menu_btn_right.png", 85, 32 + 50 / 8.0, 0.7, pulse=True, round=True),
        Item("menu_btn_close.png", 10, 6, 0.9, pulse=True, round=True),
        Item("comment_showbtn.png", 9, 50, 0.3, pulse=True),
        Item("del_account.png", 91, 62, 0.3, pulse=True),
        Item("comment_update.png", 91, 56, 0.3, pulse=True),
        Item("yszc_showbtn1.png", 9, 62, 0.3, pulse=True),
        Item("yszc_showbtn2.png", 9, 56, 0.3, pulse=True),
    ],
    "first consent dialog": [
        Item("yszc_btn_cancel.png", 32, 22, 0.5, inside="yszc_bg.png"),
        Item("yszc_btn_ok.png", 68, 22, 0.5, inside="yszc_bg.png"),
    ],
    "second consent dialog": [
        Item("yszc_btn_second_exit.png", 32, 31, 0.5),
        Item("yszc_btn_second_ok.png", 68, 31, 0.5),
    ],
    "book menu": [
        Item("menu_book1.png", 50, 37, 0.65 * 0.7),
        Item("bookmenu_btn1.png", 16, 35, 0.6, pulse=True, round=True),
        Item("bookmenu_btn2.png", 22, 19, 0.6, pulse=True, round=True),
        Item("bookmenu_btn3.png", 50, 10, 0.6, pulse=True, round=True),
        Item("bookmenu_btn4.png", 78, 19, 0.6, pulse=True, round=True),
        Item("bookmenu_btn5.png", 84, 35, 0.6, pulse=True, round=True),
        Item("bookmenu_notebook.png", 84, 56, 0.5, pulse=True, round=True),
        Item("btn_back.png", 10, 6, 0.65),
    ],
    "download dialog": [
        Item("menu_down_dialog_btn1.png", 30, 24, 0.6, inside="menu_down_dialog.png"),
        Item("menu_down_dialog_btn2.png", 72, 24, 0.6, inside="menu_down_dialog.png"),
    ],
    "page reader": _bottom_row("book_autoplay.png"),
    "page reader, reading on": _bottom_row("book_cancelplay.png"),
    "word card": [
        Item("btn_back_word.png", 12, 6, 0.55),
        Item("word_btn_playall.png", 50, 6, 0.75),
        Item("word_btn_prev.png", 68, 6, 0.75, round=True),
        Item("word_btn_next.png", 86, 6, 0.75, round=True),
    ],
    "word card, automatic run": [
        Item("btn_back_word.png", 12, 6, 0.55),
        Item("word_btn_playcancel.png", 50, 6, 0.75),
    ],
    "book word list": [
        Item("bookwordlist_title.png", 50, 86, 0.4),
        Item("btn_back_bookwordlist.png", 9, 86, 0.6),
    ],
    "test options of 4 units": _TEST_OPTIONS + _units(4),
    "test options of 6 units": _TEST_OPTIONS + _units(6),
    "test options of 8 units": _TEST_OPTIONS + _units(8),
    "test options of 10 units": _TEST_OPTIONS + _units(10),
    "spelling test, meaning shown": _KEYBOARD,
    "spelling test, word spoken": _KEYBOARD + [Item("test_playbtn.png", 50, 70, 0.4, round=True)],
    "spelling test, review": _KEYBOARD + [Item("test_playbtn.png", 50, 79, 0.3, round=True)],
    "spelling test, copy step": _KEYBOARD + [Item("test_skipbtn.png", 88, 84, 0.5)],
    # The result over the keyboard: the panel below the back button, the stars and the list's
    # title on the panel, the round-again button below it.
    "spelling test result": [
        Item("btn_back_testkeyboard.png", 10, 84, 0.55),
        Item("result_listbg.png", 50, 47.5, 1.15, 0.975),
        Item("result_againbtn.png", 50, 9, 0.5),
    ],
    "spelling test result, on the panel": [
        Item("result_star.png", 40, 76.8, 0.34, inside="result_listbg.png"),
        Item("result_star.png", 50, 76.8, 0.34, inside="result_listbg.png"),
        Item("result_star_off.png", 60, 76.8, 0.34, inside="result_listbg.png"),
        Item("result_listitem_title.png", 50, 39, 1, inside="result_listbg.png"),
    ],
    "feedback form": [
        Item("comment_title.png", 50, 73, 0.5),
        Item("comment_editbox_bg.png", 50, 55, 0.8),
        Item("comment_btn_commit.png", 30, 37, 0.75),
        Item("comment_btn_cancel.png", 70, 37, 0.75),
    ],
    "account update form": [
        Item("comment_update_title.png", 50, 73, 0.5),
        Item("comment_editbox_bg.png", 50, 43.5, 0.7),
        Item("comment_update_btn_ok.png", 30, 10, 0.75),
        Item("comment_btn_cancel.png", 70, 10, 0.75),
    ],
    "account deletion form": [
        Item("del_account_title.png", 50, 70, 0.5),
        Item("del_account_btn_ok.png", 30, 13, 0.75),
        Item("comment_btn_back.png", 70, 13, 0.75),
    ],
    "form result dialog": [
        Item("comment_btn_back.png", 50, 40, 0.9, inside="comment_dialog_bg.png"),
    ],
}

# Where the pictures named by "inside" stand (centred): position and scale.
FRAMES = {
    "yszc_bg.png": (50, 40) + _ASPECT["yszc_bg.png"],
    "menu_down_dialog.png": (50, 35, 0.9, 0.9),
    "comment_dialog_bg.png": (50, 50, 0.9, 0.9),
    "test_option_unitbg.png": (50, 36) + _ASPECT["test_option_unitbg.png"],
    "result_listbg.png": (50, 47.5, 1.15, 0.975),
}


def ink_box(surface):
    """(left, top, right, bottom) of the pixels with ink, in picture pixels; None if empty."""
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    # Native-endian ARGB32: on little-endian machines alpha is the fourth byte of a pixel.
    offset = 3 if sys.byteorder == "little" else 0
    empty = bytes(range(256)).maketrans(bytes(range(INK_ALPHA + 1)), bytes(INK_ALPHA + 1))
    left, right, top, bottom = w, -1, None, None
    for y in range(h):
        row = data[y * stride:y * stride + 4 * w][offset::4].translate(empty)
        stripped = row.lstrip(b"\0")
        if not stripped:
            continue
        top = y if top is None else top
        bottom = y + 1
        left = min(left, w - len(stripped))
        right = max(right, len(row.rstrip(b"\0")))
    if top is None:
        return None
    return left, top, right, bottom


class Layout:
    def __init__(self, ui_dir):
        self.ui_dir = ui_dir
        self.boxes = {}

    def picture(self, name):
        if name not in self.boxes:
            surface = cairo.ImageSurface.create_from_png(os.path.join(self.ui_dir, name))
            self.boxes[name] = ((surface.get_width(), surface.get_height()), ink_box(surface))
        return self.boxes[name]

    def placed(self, name, x, y, sx, sy, anchor=(0.5, 0.5), pulse=1.0):
        """Ink rectangle (x0, y0, x1, y1) in design units, y up; None if nothing is drawn."""
        (w, h), ink = self.picture(name)
        if ink is None:
            return None
        sx, sy = sx * pulse, sy * pulse
        ox = x * DESIGN_W / 100.0 - anchor[0] * w * sx
        oy = y * DESIGN_H / 100.0 - anchor[1] * h * sy
        left, top, right, bottom = ink
        return (ox + left * sx, oy + (h - bottom) * sy, ox + right * sx, oy + (h - top) * sy)

    def item_box(self, item):
        return self.placed(item.name, item.x, item.y, item.sx, item.sy, item.anchor,
                           PULSE if item.pulse else 1.0)


def _boxes_overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def _disc(box):
    return (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0, max(box[2] - box[0], box[3] - box[1]) / 2.0


def _disc_meets_box(disc, box):
    cx, cy, r = disc
    dx = cx - min(max(cx, box[0]), box[2])
    dy = cy - min(max(cy, box[1]), box[3])
    return dx * dx + dy * dy < r * r


def _overlap(a, box_a, b, box_b):
    if not _boxes_overlap(box_a, box_b):
        return False
    if a.round and b.round:
        (ax, ay, ar), (bx, by, br) = _disc(box_a), _disc(box_b)
        return (ax - bx) ** 2 + (ay - by) ** 2 < (ar + br) ** 2
    if a.round:
        return _disc_meets_box(_disc(box_a), box_b)
    if b.round:
        return _disc_meets_box(_disc(box_b), box_a)
    return True


def _within(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[2] <= b[2] and a[3] <= b[3]


def check(ui_dir, screens=None, frames=None):
    screens = SCREENS if screens is None else screens
    frames = FRAMES if frames is None else frames
    layout = Layout(ui_dir)
    faults = []
    for screen, items in screens.items():
        boxes = []
        for item in items:
            try:
                box = layout.item_box(item)
            except (cairo.Error, OSError) as e:
                faults.append("%s: %s: cannot read: %s" % (screen, item.name, e))
                continue
            if box is None:
                faults.append("%s: %s draws nothing" % (screen, item.name))
                continue
            if box[0] < 0 or box[1] < 0 or box[2] > DESIGN_W or box[3] > DESIGN_H:
                faults.append("%s: %s runs off the window" % (screen, item.name))
            if item.inside:
                fx, fy, fsx, fsy = frames[item.inside]
                frame = layout.placed(item.inside, fx, fy, fsx, fsy)
                if frame is None or not _within(box, frame):
                    faults.append("%s: %s sticks out of %s" % (screen, item.name, item.inside))
            boxes.append((item, box))
        for i, (a, box_a) in enumerate(boxes):
            for b, box_b in boxes[i + 1:]:
                if _overlap(a, box_a, b, box_b):
                    faults.append("%s: %s at (%g, %g) and %s at (%g, %g) overlap"
                                  % (screen, a.name, a.x, a.y, b.name, b.x, b.y))
    return faults


MIN_CONTRAST = 4.5
MIN_SHARE = 0.95


class Text:
    """A label a screen draws over pictures: centred (or anchored) at (x %, y %) of its canvas."""

    def __init__(self, text, x, y, size, colour, scale=0.5, anchor=(0.5, 0.5), width=0):
        self.text, self.x, self.y, self.size, self.colour = text, x, y, size, colour
        self.scale, self.anchor, self.width = scale, anchor, width


class Backdrop:
    """Pictures drawn in order on a canvas of w x h design units: (name, x %, y %, sx, sy)."""

    def __init__(self, pictures, w=DESIGN_W, h=DESIGN_H):
        self.pictures, self.w, self.h = pictures, w, h


_WORD_LIST = Backdrop([("wordlistbg.png", 50, 50, 1, 1), ("wordlist_listbg.png", 50, 50, 0.92, 0.9)])
_UNIT_WORD_LIST = Backdrop([("unitwordlist_bg.png", 50, 50, 1, 1),
                            ("unitwordlist_wordbg.png", 50.7, 49, 0.93, 1)])
_WORD_CARD = Backdrop([("wordbg.png", 50, 50, 1, 1)])
# A catalogue row as its list draws it, at design scale 1 on its own 400 x 60 canvas.
_CATALOGUE_ROW = Backdrop([("catalog_listitembg.png", 50, 50, 1, 1)], 400, 60)
_CATALOGUE_ROW_PRESSED = Backdrop([("catalog_listitembg_light.png", 50, 50, 1, 1)], 400, 60)

_WHITE = (255, 255, 255)
_GOLD = (254, 194, 0)
_LONG_ROW_TITLE = "Unit 6 What's the weather like?"

# Labels the screens place over our art (their colours are the screens' own) and what lies
# behind them. The catalogue's row titles and page numbers are checked at a large size.
SCREEN_TEXTS = {
    "word list title": (_WORD_LIST, Text("Unit 1 Hello!", 50, 83.5, 70, _WHITE, width=528)),
    "unit word list title": (_UNIT_WORD_LIST, Text("Unit 1 Hello!", 50, 84.5, 76, (0, 0, 0), width=518)),
    "word card title": (_WORD_CARD, Text("Unit 10 - 12", 50, 83, 60, _WHITE)),
    "catalogue row title": (_CATALOGUE_ROW, Text(_LONG_ROW_TITLE, 5, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue row title, pressed": (_CATALOGUE_ROW_PRESSED,
                                     Text(_LONG_ROW_TITLE, 5, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue page number": (_CATALOGUE_ROW, Text("88", 88, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue page number, pressed": (_CATALOGUE_ROW_PRESSED, Text("88", 88, 50, 36, _GOLD, anchor=(0, 0.5))),
}

# The unit titles of the word lists: the catalogue's title size key, the list's own size, the
# items beside the title (name, x %, y %, scale) and the top of the list below, in design units.
TITLE_SCREENS = {
    "word list": ("wordlist_title_fontsize", SCREEN_TEXTS["word list title"], 631.2,
                  [("wordlist_btn_prev.png", 15, 83.5, 0.7), ("wordlist_btn_next.png", 85, 83.5, 0.7)]),
    "unit word list": ("unitwordlist_title_fontsize", SCREEN_TEXTS["unit word list title"], 631.0,
                       [("btn_back_unitwordlist.png", 13, 85, 0.5), ("btn_back_unitwordlist.png", 87, 85, 0.5)]),
}
TITLE_LINES = 2


def luminance(rgb):
    """WCAG relative luminance of an sRGB colour given as 0..255 channels."""
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def text_box(text, size=None):
    """(x0, y0, x1, y1) of a text's lines on its canvas, y down, in design units."""
    size = text.size if size is None else size
    width = text.width or None
    layout = text_fit._layout(text.text, size, text_fit.label_face(), width)
    _, logical = layout.get_pixel_extents()
    # A label with a fixed width centres its lines in it; the box is the lines themselves.
    w, h = logical.width * text.scale, logical.height * text.scale
    return w, h


class Compositor:
    def __init__(self, ui_dir):
        self.ui_dir = ui_dir
        self.canvases = {}
        self.surfaces = {}

    def _surface(self, name):
        if name not in self.surfaces:
            self.surfaces[name] = cairo.ImageSurface.create_from_png(os.path.join(self.ui_dir, name))
        return self.surfaces[name]

    def canvas(self, backdrop):
        """The backdrop drawn at one pixel per design unit, over white."""
        key = id(backdrop)
        if key not in self.canvases:
            w, h = int(backdrop.w), int(backdrop.h)
            target = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
            ctx = cairo.Context(target)
            ctx.set_source_rgb(1, 1, 1)
            ctx.paint()
            for name, x, y, sx, sy in backdrop.pictures:
                picture = self._surface(name)
                pw, ph = picture.get_width() * sx, picture.get_height() * sy
                ctx.save()
                ctx.translate(x * w / 100.0 - pw / 2.0, h - y * h / 100.0 - ph / 2.0)
                ctx.scale(sx, sy)
                ctx.set_source_surface(picture, 0, 0)
                ctx.paint()
                ctx.restore()
            target.flush()
            self.canvases[key] = (w, h, target.get_stride(), bytes(target.get_data()))
        return self.canvases[key]

    def share(self, backdrop, text, size=None):
        """(share of the pixels in the text's box it stands out against, box in design units)."""
        w, h, stride, data = self.canvas(backdrop)
        tw, th = text_box(text, size)
        x0 = text.x * w / 100.0 - text.anchor[0] * tw
        y0 = h - text.y * h / 100.0 - (1 - text.anchor[1]) * th
        left, top = max(0, int(x0)), max(0, int(y0))
        right, bottom = min(w, int(x0 + tw + 0.999)), min(h, int(y0 + th + 0.999))
        good = total = 0
        cache = {}
        for py in range(top, bottom):
            row = data[py * stride + 4 * left:py * stride + 4 * right]
            for px in range(0, len(row), 4):
                # Native-endian RGB24: blue, green, red on little-endian machines.
                rgb = (row[px + 2], row[px + 1], row[px]) if sys.byteorder == "little" else \
                    (row[px + 1], row[px + 2], row[px + 3])
                ok = cache.get(rgb)
                if ok is None:
                    ok = cache[rgb] = contrast(rgb, text.colour) >= MIN_CONTRAST
                good += ok
                total += 1
        box = (x0, h - (y0 + th), x0 + tw, h - y0)
        return (good / float(total) if total else 0.0), box


def contrast_faults(ui_dir, texts=None, compositor=None):
    texts = SCREEN_TEXTS if texts is None else texts
    compositor = compositor or Compositor(ui_dir)
    faults = []
    for name, (backdrop, text) in texts.items():
        try:
            share, _ = compositor.share(backdrop, text)
        except (cairo.Error, OSError) as e:
            faults.append("%s: cannot read its pictures: %s" % (name, e))
            continue
        if share < MIN_SHARE:
            faults.append("%s: only %.0f %% of the pixels behind it give a contrast of %.1f:1"
                          % (name, 100 * share, MIN_CONTRAST))
    return faults


def title_faults(ui_dir, catalogue):
    """The whole unit title of every unit of every book fits its word lists and stands out."""
    words = catalogue["data"]["dict"]
    compositor = Compositor(ui_dir)
    layout = Layout(ui_dir)
    faults = []
    book = 1
    while "b%d_unit_num" % book in words:
        for unit in range(1, words["b%d_unit_num" % book] + 1):
            title = words.get("b%d_unitname_%d" % (book, unit), "")
            for screen, (suffix, (backdrop, base), list_top, beside) in TITLE_SCREENS.items():
                size = words.get("b%d_%s" % (book, suffix), base.size)
                text = Text(title, base.x, base.y, size, base.colour, base.scale, base.anchor, base.width)
                where = "book %d unit %d, %s title '%s'" % (book, unit, screen, title)
                lines = text_fit.line_count(title, size, text.width, text_fit.label_face())
                if lines > TITLE_LINES:
                    faults.append("%s: takes %d lines at size %d" % (where, lines, size))
                share, box = compositor.share(backdrop, text)
                if share < MIN_SHARE:
                    faults.append("%s: only %.0f %% of the pixels behind it give a contrast of %.1f:1"
                                  % (where, 100 * share, MIN_CONTRAST))
                if box[1] < list_top:
                    faults.append("%s: runs into the list below" % where)
                for name, x, y, scale in beside:
                    other = layout.placed(name, x, y, scale, scale)
                    if other is not None and _boxes_overlap(box, other):
                        faults.append("%s: overlaps %s at (%g, %g)" % (where, name, x, y))
        book += 1
    if book == 1:
        faults.append("the catalogue has no books")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ui", required=True, help="folder of the interface pictures")
    parser.add_argument("--catalogue", help="the catalogue (strings.plist) whose unit titles to check")
    args = parser.parse_args(argv)
    faults = check(args.ui) + contrast_faults(args.ui)
    if args.catalogue:
        try:
            with open(args.catalogue, "rb") as f:
                catalogue = plistlib.load(f)
        except (OSError, plistlib.InvalidFileException) as e:
            faults.append("%s: cannot read: %s" % (args.catalogue, e))
        else:
            faults += title_faults(args.ui, catalogue)
    for fault in faults:
        print("check_layout: %s" % fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
