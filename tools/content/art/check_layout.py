#!/usr/bin/python3
"""Checks that the drawn interface pictures fit the room their screens give them.

    check_layout.py --ui DIR

Every screen below places pictures at a position (percent of the 480 x 800 design window,
from the bottom-left corner) and a design scale. What counts is a picture's ink (its pixels
that are not almost transparent), so margins and soft shadows may touch. On each screen no
two listed pictures may overlap, every one must lie inside the window, and a picture listed
with "inside" must lie within the ink of the one it names. Pictures that pulse are checked
at the top of the pulse.

Quiet on success; on failure one line per fault on standard error and exit status 1.
"""

import argparse
import os
import sys

import cairo

import picture_names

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
    "deletion question": [
        Item("del_confirm_btn_cancel.png", 32, 42, 0.75, inside="del_confirm_bg.png"),
        Item("del_confirm_btn_ok.png", 68, 42, 0.75, inside="del_confirm_bg.png"),
    ],
}

# Where the pictures named by "inside" stand (centred): position and scale.
FRAMES = {
    "yszc_bg.png": (50, 40) + _ASPECT["yszc_bg.png"],
    "menu_down_dialog.png": (50, 35, 0.9, 0.9),
    "comment_dialog_bg.png": (50, 50, 0.9, 0.9),
    "del_confirm_bg.png": (50, 50, 0.9, 0.9),
    "test_option_unitbg.png": (50, 36) + _ASPECT["test_option_unitbg.png"],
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


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ui", required=True, help="folder of the interface pictures")
    args = parser.parse_args(argv)
    faults = check(args.ui)
    for fault in faults:
        print("check_layout: %s" % fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
