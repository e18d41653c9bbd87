#!/usr/bin/python3
"""Checks that the drawn interface pictures fit the room their screens give them.

    check_layout.py --ui DIR

Every screen below places pictures at a position (percent of the 480 x 800 design window,
from the bottom-left corner) and a design scale. What counts is a picture's ink (its pixels
that are not almost transparent), so margins and soft shadows may touch. On each screen no
two listed pictures may overlap, every one must lie inside the window, and a picture listed
with "inside" must lie within the ink of the one it names (with face=True, within that frame's
face: the area inside its rim, where the frame's colour is). Pictures that pulse are checked
at the top of the pulse. The touch map (TOUCH_SCREENS: what each screen hit-tests, by the whole
picture's box, as the screens test a touch) may have no two areas of one screen overlap.

Texts the screens draw over our art (SCREEN_TEXTS: every label of every screen, and the caption
pictures drawn on a transparent ground) must stand out: a WCAG contrast ratio of at least
MIN_CONTRAST against at least MIN_SHARE of the pixels of the pictures behind them, inside the
text's box. With --catalogue the labels show the catalogue's own captions; --ratios prints
each label's share and the range of ratios behind it. Texts drawn into pictures on an opaque
ground are measured by the generator itself as it draws them (draw.text). With --catalogue the word lists' unit titles of every unit of every
book are checked so as well, and must fit their room: at most two lines, clear of the items
beside them and of the list below. The word lists' progress marks must lie on their rows' ink
and clear of the rows' text (ROW_LAYOUTS); with --catalogue every word's row text of every
book must end by 88 % of each list's row at its book's size.

The word card's word and phonetics must keep their whole lines, descenders included, inside the
card's dashed line (TEXTS_INSIDE).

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
                 round=False, alone=False, face=False):
        self.name, self.x, self.y = name, x, y
        # Inside the frame's face, clear of its rim, not only inside its ink.
        self.face = face
        self.sx, self.sy = sx, sx if sy is None else sy
        self.anchor, self.pulse, self.inside = anchor, pulse, inside
        # A round picture is a disc within its ink box: boxes may meet at the corners.
        self.round = round
        # Another picture of the same button: checked against the window and the other items,
        # never against the pictures it takes turns with.
        self.alone = alone

    def takes_turns_with(self, other):
        return (self.alone or other.alone) and (self.x, self.y) == (other.x, other.y)


class Painted(Item):
    """A mark the screen paints with the engine's draw node: a box of w x h design units
    centred at (x %, y %)."""

    def __init__(self, name, x, y, w, h, inside=None, face=False):
        super().__init__(name, x, y, 1, inside=inside, face=face)
        self.w, self.h = w, h


def _units(count):
    """Check boxes, captions and best-test stars of the test options' unit grid: on the frame's
    face, clear of its rim (content/unit_grid.cpp has the same rows)."""
    rows = {4: (42, 30), 6: (47, 35, 23), 8: (48, 39.5, 31, 22.5), 10: (49, 42.5, 36, 29.5, 23)}[count]
    items = []
    for i in range(1, count + 1):
        y = rows[(i - 1) // 2]
        left = i % 2 == 1
        items.append(Item("check_box_normal.png", 13 if left else 58, y, 1, inside="test_option_unitbg.png",
                          face=True))
        items.append(Item("test_option_unit%d.png" % i, 16 if left else 61, y, 0.42, anchor=(0, 0.5)))
        items.append(Painted("stars of unit %d" % i, 44 if left else 87.5, y, 44, 14,
                             inside="test_option_unitbg.png", face=True))
    return items


def _keys():
    items = []
    for row, (y, count) in enumerate(((45, 10), (35, 10), (25, 10))):
        for k in range(count):
            items.append(Item("test_wordbtn_bg.png", 10 + 9 * k, y, 0.26))
    return items


def _bottom_row(switch, sentence_stop="book_sentence_stop.png"):
    """The page reader's buttons, with the pictures the two switches show, and the speed
    button in the band above the page picture."""
    return [Item("btn_back_book.png", 10, 4, 0.65), Item(sentence_stop, 27.5, 4, 0.75),
            Item(switch, 50, 4, 0.75),
            Item("book_btn_prev.png", 70, 4, 0.75, round=True),
            Item("book_btn_next.png", 90, 4, 0.75, round=True)] + _speed(88, 95)


def _turns(names, x, y, scale):
    """One button in each of the pictures it takes turns showing."""
    return [Item(name, x, y, scale, round=True, alone=i > 0) for i, name in enumerate(names)]


def _speed(x, y):
    return _turns(["btn_speed_%d.png" % p for p in (75, 100, 125)], x, y, 0.5)


def _pace(x, y):
    return _turns(["word_btn_repeat%d.png" % n for n in (1, 2, 3)], x, y, 0.5)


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
        Item("menu_parent.png", 90, 6, 0.5, round=True),
    ],
    "parent gate": [
        *[Item("parent_gate_key.png", x, y, 0.7, inside="parent_gate_bg.png")
          for y in (48, 39, 30, 21) for x in (30, 50, 70)],
        Item("parent_gate_input.png", 50, 58, 1, inside="parent_gate_bg.png"),
        Item("parent_gate_close.png", 84, 72, 0.6, round=True),
        # "不对，再试一次（还剩 2 次）" at font 36, design scale 0.5.
        Painted("gate message", 50, 71, 260, 22, inside="parent_gate_bg.png"),
    ],
    "parent area": [
        Item("btn_back.png", 10, 6, 0.65),
        Item("parent_btn_export.png", 85, 6, 0.5),
        Item("parent_btn_prev.png", 10, 92, 0.6, round=True),
        Item("parent_btn_next.png", 90, 92, 0.6, round=True),
    ],
    "parent area export message": [
        Item("parent_export_open.png", 30, 40, 0.55, inside="parent_export_bg.png"),
        Item("parent_export_ok.png", 70, 40, 0.55, inside="parent_export_bg.png"),
    ],
    "parent area export refused": [
        Item("parent_export_ok.png", 50, 40, 0.55, inside="parent_export_bg.png"),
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
        Item("bookmenu_today.png", 16, 56, 0.5, pulse=True, round=True),
        Item("btn_back.png", 10, 6, 0.65),
        # Under the settled cover: the share of words known.
        Painted("known-words bar", 50, 23.5, 96, 8),
    ],
    "download dialog": [
        Item("menu_down_dialog_btn1.png", 30, 24, 0.6, inside="menu_down_dialog.png"),
        Item("menu_down_dialog_btn2.png", 72, 24, 0.6, inside="menu_down_dialog.png"),
    ],
    "page reader": _bottom_row("book_autoplay.png"),
    "page reader, reading on": _bottom_row("book_cancelplay.png"),
    # While it waits for a touch, the reading shows its "点一下继续" cue above the buttons.
    "page reader, reading on, stopping after each sentence":
        _bottom_row("book_cancelplay.png", "book_sentence_stop_on.png") + [Painted("sentence cue", 50, 11, 136, 34)],
    "word card": [
        Item("btn_back_word.png", 12, 6, 0.55),
        Item("word_btn_intext.png", 31, 6, 0.5),
        Item("word_btn_playall.png", 50, 6, 0.75),
        Item("word_btn_prev.png", 68, 6, 0.75, round=True),
        Item("word_btn_next.png", 86, 6, 0.75, round=True),
    ] + _pace(12, 88) + _speed(88, 88),
    # The count of places on 课文中 rides on the button's top right corner, in its own units at
    # (88 %, 104 %) of it, at 0.7 of the button's scale: clear of the card's other buttons.
    "word card, count of places in the text": [
        Item("btn_back_word.png", 12, 6, 0.55),
        Item("bookmenu_badge.png", (31 * 4.8 + (0.88 - 0.5) * 168 * 0.5) / 4.8,
             (6 * 8 + (1.04 - 0.5) * 96 * 0.5) / 8, 0.5 * 0.7, round=True),
        Item("word_btn_playall.png", 50, 6, 0.75),
    ],
    "word card, automatic run": [
        Item("btn_back_word.png", 12, 6, 0.55),
        Item("word_btn_playcancel.png", 50, 6, 0.75),
    ] + _pace(12, 88) + _speed(88, 88),
    "unit word list": [
        Item("btn_back_unitwordlist.png", 13, 85, 0.5),
        Item("unitwordlist_btn_prev.png", 13, 14, 0.95, round=True),
        Item("unitwordlist_btn_next.png", 87, 14, 0.95, round=True),
    ] + _speed(87, 85),
    "book word list": [
        Item("bookwordlist_title.png", 50, 86, 0.4),
        Item("btn_back_bookwordlist.png", 9, 86, 0.6),
    ] + _speed(91, 86),
    "test options of 4 units": _TEST_OPTIONS + _units(4),
    "test options of 6 units": _TEST_OPTIONS + _units(6),
    "test options of 8 units": _TEST_OPTIONS + _units(8),
    "test options of 10 units": _TEST_OPTIONS + _units(10),
    "spelling test, meaning shown": _KEYBOARD,
    "spelling test, word spoken": _KEYBOARD + [Item("test_playbtn.png", 50, 70, 0.4, round=True)],
    "spelling test, review": _KEYBOARD + [Item("test_playbtn.png", 50, 79, 0.3, round=True)],
    # The copy step: the comparison's plate where the prompt was, and the skip button.
    "spelling test, copy step": _KEYBOARD + [Item("test_skipbtn.png", 88, 84, 0.5),
                                             Item("test_input.png", 50, 70, 0.8, 0.42)],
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
    # Before an answer, or when none came, the status line stands on a plain panel instead.
    "form result dialog, status": [
        Item("comment_btn_back.png", 50, 40, 0.9, inside="del_confirm_bg.png"),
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
    "result_listbg.png": (50, 47.5, 1.15, 0.975),
    "parent_gate_bg.png": (50, 47, 1, 1),
    "parent_export_bg.png": (50, 50, 1, 1),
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


def face_box(surface):
    """(left, top, right, bottom) of a frame's face in picture pixels: from the centre outwards
    along the middle row and column up to the first sharp change of colour (the rim)."""
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())

    def pixel(x, y):
        i = y * stride + x * 4
        return data[i:i + 4]

    def walk(x, y, dx, dy):
        last = pixel(x, y)
        while 0 <= x + dx < w and 0 <= y + dy < h:
            here = pixel(x + dx, y + dy)
            if sum(abs(a - b) for a, b in zip(here, last)) > FACE_STEP:
                return x, y
            x, y, last = x + dx, y + dy, here
        return x, y

    cx, cy = w // 2, h // 2
    left, _ = walk(cx, cy, -1, 0)
    right, _ = walk(cx, cy, 1, 0)
    _, top = walk(cx, cy, 0, -1)
    _, bottom = walk(cx, cy, 0, 1)
    return left, top, right + 1, bottom + 1


# A step between neighbouring pixels (summed over the channels) that marks a frame's rim.
FACE_STEP = 48


class Layout:
    def __init__(self, ui_dir):
        self.ui_dir = ui_dir
        self.boxes = {}
        self.faces = {}

    def placed_face(self, name, x, y, sx, sy):
        """The face of a centred frame (x0, y0, x1, y1) in design units, y up."""
        if name not in self.faces:
            surface = cairo.ImageSurface.create_from_png(os.path.join(self.ui_dir, name))
            self.faces[name] = ((surface.get_width(), surface.get_height()), face_box(surface))
        (w, h), (left, top, right, bottom) = self.faces[name]
        ox = x * DESIGN_W / 100.0 - 0.5 * w * sx
        oy = y * DESIGN_H / 100.0 - 0.5 * h * sy
        return (ox + left * sx, oy + (h - bottom) * sy, ox + right * sx, oy + (h - top) * sy)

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
        if isinstance(item, Painted):
            cx, cy = item.x * DESIGN_W / 100.0, item.y * DESIGN_H / 100.0
            return (cx - item.w / 2.0, cy - item.h / 2.0, cx + item.w / 2.0, cy + item.h / 2.0)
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
                elif item.face and not _within(box, layout.placed_face(item.inside, fx, fy, fsx, fsy)):
                    faults.append("%s: %s at (%g, %g) runs onto the rim of %s"
                                  % (screen, item.name, item.x, item.y, item.inside))
            boxes.append((item, box))
        for i, (a, box_a) in enumerate(boxes):
            for b, box_b in boxes[i + 1:]:
                if not a.takes_turns_with(b) and _overlap(a, box_a, b, box_b):
                    faults.append("%s: %s at (%g, %g) and %s at (%g, %g) overlap"
                                  % (screen, a.name, a.x, a.y, b.name, b.x, b.y))
    return faults


# The touch map: what each screen hit-tests, by the whole picture's box at the top of its pulse
# (the screens test a touch against a node's bounding box, not its ink). Two touch areas of one
# screen may not overlap, or a tap meant for one lands on the other. The first-visit tip's
# bubble takes the tap that hides it, so it counts as a touch area of the shelf.
# Pictures the screens only show: no touch lands on them.
_SHOWN_ONLY = {"bookmenu_badge.png", "bookwordlist_title.png", "comment_title.png",
               "comment_update_title.png", "del_account_title.png", "parent_gate_input.png",
               "result_listbg.png", "result_listitem_title.png", "result_star.png",
               "result_star_off.png", "test_input.png", "test_option_type1.png",
               "test_option_type2.png", "test_option_type_title.png", "test_option_unit_title1.png"}


def _touched(screen, item):
    if isinstance(item, Painted) or item.name in _SHOWN_ONLY:
        return False
    if item.name.startswith("test_option_unit") and item.name != "test_option_unitbg.png":
        return False  # a unit's caption beside its check box
    # The cover opens the book on the shelf only; in the book menu it is a picture.
    return item.name != "menu_book1.png" or screen == "main menu"


TOUCH_SCREENS = {screen: [item for item in items if _touched(screen, item)]
                 for screen, items in SCREENS.items()}
# The shelf's cover is hit-tested at the scale it rests at, not at the top of its pulse.
TOUCH_SCREENS["main menu"] = (
    [Item("menu_book1.png", 40, 32, 0.65)]
    + [item for item in TOUCH_SCREENS["main menu"] if item.name != "menu_book1.png"]
    + [Item("click_tip_2.png", 74, 50, 0.45)])


# Buttons the screens hit-test on the ellipse inscribed in their box, its radii scaled by the
# share (Widget::setRoundHitArea).
_ROUND_TOUCH = {"bookmenu_btn%d.png" % i for i in range(1, 6)} | {"bookmenu_notebook.png"}
_ROUND_SHARE = 0.96


def _in_touch_area(item, box, x, y):
    if item.name not in _ROUND_TOUCH:
        return box[0] <= x <= box[2] and box[1] <= y <= box[3]
    cx, cy = (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0
    rx, ry = _ROUND_SHARE * (box[2] - box[0]) / 2.0, _ROUND_SHARE * (box[3] - box[1]) / 2.0
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def _touch_overlap(a, box_a, b, box_b):
    if not _boxes_overlap(box_a, box_b):
        return False
    if a.name not in _ROUND_TOUCH and b.name not in _ROUND_TOUCH:
        return True
    # Where a round area is involved, look for a point of the common box inside both, on a
    # half-unit grid.
    x0, y0 = max(box_a[0], box_b[0]), max(box_a[1], box_b[1])
    x1, y1 = min(box_a[2], box_b[2]), min(box_a[3], box_b[3])
    steps_x, steps_y = int((x1 - x0) * 2) + 1, int((y1 - y0) * 2) + 1
    for i in range(steps_x + 1):
        for j in range(steps_y + 1):
            x, y = x0 + (x1 - x0) * i / steps_x, y0 + (y1 - y0) * j / steps_y
            if _in_touch_area(a, box_a, x, y) and _in_touch_area(b, box_b, x, y):
                return True
    return False


def touch_box(layout, item):
    (w, h), _ = layout.picture(item.name)
    pulse = PULSE if item.pulse else 1.0
    sx, sy = item.sx * pulse, item.sy * pulse
    ox = item.x * DESIGN_W / 100.0 - item.anchor[0] * w * sx
    oy = item.y * DESIGN_H / 100.0 - item.anchor[1] * h * sy
    return ox, oy, ox + w * sx, oy + h * sy


def touch_faults(ui_dir, screens=None):
    screens = TOUCH_SCREENS if screens is None else screens
    layout = Layout(ui_dir)
    faults = []
    for screen, items in screens.items():
        boxes = []
        for item in items:
            try:
                boxes.append((item, touch_box(layout, item)))
            except (cairo.Error, OSError) as e:
                faults.append("%s: %s: cannot read: %s" % (screen, item.name, e))
        for i, (a, box_a) in enumerate(boxes):
            for b, box_b in boxes[i + 1:]:
                if not a.takes_turns_with(b) and _touch_overlap(a, box_a, b, box_b):
                    faults.append("%s: the touch areas of %s at (%g, %g) and %s at (%g, %g) overlap"
                                  % (screen, a.name, a.x, a.y, b.name, b.x, b.y))
    return faults


MIN_CONTRAST = 4.5
MIN_SHARE = 0.95


class Text:
    """A label a screen draws over pictures: centred (or anchored) at (x %, y %) of its canvas.

    A label given fixed dimensions (box, before its scale) wraps its text into the box's width
    and aligns its lines in the box (align: horizontal "left" or "center", vertical "top" or
    "center"). key names the catalogue caption the screen shows; text is used without one.
    """

    def __init__(self, text, x, y, size, colour, scale=0.5, anchor=(0.5, 0.5), width=0, box=None,
                 align=("left", "top"), key=None):
        self.text, self.x, self.y, self.size, self.colour = text, x, y, size, colour
        self.scale, self.anchor, self.width = scale, anchor, width
        self.box, self.align, self.key = box, align, key


class Drawn:
    """Text our generator drew into a picture with a transparent ground, shown by a screen at
    (x %, y %) and scale: what lies behind its ink is the screen's other pictures."""

    def __init__(self, name, x, y, scale, colour, anchor=(0.5, 0.5)):
        self.name, self.x, self.y, self.scale, self.colour, self.anchor = name, x, y, scale, colour, anchor


class Backdrop:
    """Pictures drawn in order on a canvas of w x h design units: (name, x %, y %, sx, sy)."""

    def __init__(self, pictures, w=DESIGN_W, h=DESIGN_H):
        self.pictures, self.w, self.h = pictures, w, h


_WORD_LIST = Backdrop([("wordlistbg.png", 50, 50, 1, 1), ("wordlist_listbg.png", 50, 50, 0.92, 0.9)])
_UNIT_WORD_LIST = Backdrop([("unitwordlist_bg.png", 50, 50, 1, 1),
                            ("unitwordlist_wordbg.png", 50.7, 49, 0.93, 1)])
_WORD_CARD = Backdrop([("wordbg.png", 50, 50, 1, 1), ("word_detailbg.png", 50, 46, 0.9, 1)])
# A catalogue row as its list draws it, at design scale 1 on its own 400 x 60 canvas.
_CATALOGUE_ROW = Backdrop([("catalog_listitembg.png", 50, 50, 1, 1)], 400, 60)
_CATALOGUE_ROW_PRESSED = Backdrop([("catalog_listitembg_light.png", 50, 50, 1, 1)], 400, 60)
_LOADING = Backdrop([("menubg.png", 50, 50, 1, 1)])
_SHADED_SHELF = [("menubg.png", 50, 50, 1, 1), ("blackbg.png", 50, 50, 1, 1)]
_DOWNLOAD = Backdrop(_SHADED_SHELF + [("menu_down_dialog.png", 50, 35, 0.9, 0.9)])
# While a package loads the question gives way to the percentage above the progress bar.
_DOWNLOADING = Backdrop(_SHADED_SHELF + [("menu_down_dialog.png", 50, 35, 0.9, 0.9),
                                         ("down_progessbg.png", 50, 34, 0.7, 0.6)])
_MESSAGE_OK = Backdrop(_SHADED_SHELF + [("msg_tishi_success.png", 50, 45, 1, 1)])
_MESSAGE_ERROR = Backdrop(_SHADED_SHELF + [("msg_tishi_error.png", 50, 45, 1, 1)])
_CONSENT_SHADE = [("menubg.png", 50, 50, 1, 1), ("yszc_blackbg.png", 50, 50, 1, 1)]
_FIRST_CONSENT = Backdrop(_CONSENT_SHADE + [("yszc_bg.png", 50, 40, 0.75, 0.4)])
_SECOND_CONSENT = Backdrop(_CONSENT_SHADE + [("yszc_bg.png", 50, 40, 0.75, 0.25)])
_KEYBOARD_SCREEN = Backdrop([("test_keyboard_bg.png", 50, 50, 1, 1), ("test_input.png", 50, 58, 0.7, 0.25)])
_KEY = Backdrop([("test_wordbtn_bg.png", 50, 50, 0.26, 0.26)], 39, 52)
# The parent gate over the shelf, and one key of its pad as the dialog draws it.
_GATE = Backdrop([("menubg.png", 50, 50, 1, 1), ("parent_gate_shade.png", 50, 50, 1, 1),
                  ("parent_gate_bg.png", 50, 47, 1, 1), ("parent_gate_input.png", 50, 58, 1, 1)])
_GATE_KEY = Backdrop([("parent_gate_key.png", 50, 50, 0.7, 0.7)], 84, 62)
_PARENT_AREA = Backdrop([("parent_bg.png", 50, 50, 1, 1)])
_PARENT_EXPORT = Backdrop([("parent_bg.png", 50, 50, 1, 1), ("blackbg.png", 50, 50, 1, 1),
                           ("parent_export_bg.png", 50, 50, 1, 1)])
_RESULT = Backdrop([("test_keyboard_bg.png", 50, 50, 1, 1), ("blackbg.png", 50, 50, 1, 1),
                    ("result_listbg.png", 50, 47.5, 1.15, 0.975)])
_COPY = Backdrop([("test_keyboard_bg.png", 50, 50, 1, 1), ("test_input.png", 50, 70, 0.8, 0.42)])
# The letters of the copy step (on its light plate) and of the result's rows (on dark rows).
_LETTERS_ON_LIGHT = {"right": (0, 125, 45), "wrong": (200, 20, 20)}
# A result row's typed letters stand on a light chip (the answer box's picture) in the row.
_TYPED_CHIP = ("test_input.png", 84.5, 50, 0.29 * 415 / 480.0, 0.8 * 44 / 200.0)


def _chip_rows():
    normal, pressed = _row("result_listitembg.png", "result_listitembg_light.png", 415, 44)
    return (Backdrop(normal.pictures + [_TYPED_CHIP], normal.w, normal.h),
            Backdrop(pressed.pictures + [_TYPED_CHIP], pressed.w, pressed.h))
_TEST_OPTIONS = Backdrop([("test_option_bg.png", 50, 50, 1, 1), ("test_option_total_bg.png", 50, 45, 0.68, 0.66),
                          ("test_option_typebg.png", 50, 70, 0.92, 0.6),
                          ("test_option_unitbg.png", 50, 36, 0.92, 1)])
_FEEDBACK = Backdrop([("comment_bg.png", 50, 50, 1, 1), ("comment_editbox_bg.png", 50, 55, 0.8, 0.8)])
_FORM_STATUS = Backdrop(_FEEDBACK.pictures + [("resultbg.png", 50, 50, 1, 1), ("del_confirm_bg.png", 50, 50, 0.9, 0.9)])
_ACCOUNT_UPDATE = Backdrop([("comment_update_bg.png", 50, 50, 1, 1),
                            ("comment_editbox_bg.png", 50, 43.5, 0.7, 0.7)])
_ACCOUNT_DELETION = Backdrop([("del_account_bg.png", 50, 50, 1, 1)])
_READER = Backdrop([("book_bg.png", 50, 50, 1, 1), ("book_cnbg.png", 49.8, 50, 1, 1)])


def _row(normal, pressed, w, h):
    """A list row and its pressed picture, drawn at design scale 1 on a canvas of its size."""
    return (Backdrop([(normal, 50, 50, w / _size(normal)[0], h / _size(normal)[1])], w, h),
            Backdrop([(pressed, 50, 50, w / _size(pressed)[0], h / _size(pressed)[1])], w, h))


def _size(name):
    for entry in picture_names.PICTURES:
        if entry[0] == name:
            return entry[1], entry[2]
    raise KeyError(name)


_WHITE = (255, 255, 255)
_BLACK = (0, 0, 0)
_GOLD = (254, 194, 0)
_LINK_BLUE = (0, 0, 255)
_LONG_ROW_TITLE = "Unit 6 What's the weather like?"
_WORD_ROW = "hard-working 勤奋的"
_TEXT_TONE = {name: tuple(round(255 * c) for c in p[1]) for name, p in
              __import__("palette").TONES.items()}


def _drawn(name, x, y, scale, anchor=(0, 0.5)):
    """A caption picture of the "text" recipe as a screen shows it, in its tone's ink."""
    params = next(e[4] for e in picture_names.PICTURES if e[0] == name)
    return Drawn(name, x, y, scale, _TEXT_TONE[params.get("tone", "navy")], anchor)


def _unit_captions():
    """The test options' unit captions, at the places of the 10-unit grid (the widest spread)."""
    rows = (49, 42, 35, 28, 21)
    return {"test options unit %d caption" % i:
            (_TEST_OPTIONS, _drawn("test_option_unit%d.png" % i, 16 if i % 2 else 61, rows[(i - 1) // 2], 0.42))
            for i in range(1, 11)}


def _row_texts(name, rows, size, colour, x, text):
    normal, pressed = rows
    w = normal.w
    return {name: (normal, Text(text, 100 * x, 50, size, colour, anchor=(0, 0.5))),
            name + ", pressed": (pressed, Text(text, 100 * x, 50, size, colour, anchor=(0, 0.5)))}


# Labels the screens place over our art (their colours are the screens' own) and what lies
# behind them. The catalogue's row titles and page numbers are checked at a large size; texts
# that change (book names, messages, counts) with the longest the app shows.
SCREEN_TEXTS = {
    # Standing on their lowest edge just above the plate's rim.
    "word list title": (_WORD_LIST, Text("Unit 1 Hello!", 50, 83.5, 70, _WHITE, width=528, anchor=(0.5, 0))),
    "unit word list title": (_UNIT_WORD_LIST, Text("Unit 1 Hello!", 50, 81.5, 76, _BLACK, width=518,
                                                   anchor=(0.5, 0))),
    "word card title": (_WORD_CARD, Text("Unit 10 - 12", 50, 83, 60, _WHITE)),
    "word card meaning": (_WORD_CARD, Text("勤奋的", 50, 70, 80, _BLACK)),
    "word card phonetics": (_WORD_CARD, Text("[ˌhɑːd ˈwɜːkɪŋ]", 50, 28, 70, _BLACK)),
    "word card word": (_WORD_CARD, Text("hard-working", 50, 21.5, 80, _BLACK)),
    "catalogue row title": (_CATALOGUE_ROW, Text(_LONG_ROW_TITLE, 5, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue row title, pressed": (_CATALOGUE_ROW_PRESSED,
                                     Text(_LONG_ROW_TITLE, 5, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue page number": (_CATALOGUE_ROW, Text("88", 88, 50, 36, _GOLD, anchor=(0, 0.5))),
    "catalogue page number, pressed": (_CATALOGUE_ROW_PRESSED, Text("88", 88, 50, 36, _GOLD, anchor=(0, 0.5))),
    **_row_texts("word list row", _row("wordlist_listitembg.png", "wordlist_listitembg_light.png", 445, 60),
                 60, _BLACK, 0.05, _WORD_ROW),
    **_row_texts("unit word list row",
                 _row("unitwordlist_itembg.png", "unitwordlist_itembg_light.png", 425, 60), 60, _BLACK,
                 0.05, _WORD_ROW),
    **_row_texts("book word list row",
                 _row("bookwordlist_itembg.png", "bookwordlist_itembg_light.png", 465, 60), 60, _BLACK,
                 0.06, _WORD_ROW),
    "loading caption": (_LOADING, Text("正在加载…", 50, 55, 30, _WHITE, scale=1, key="loading")),
    "loading percentage": (_LOADING, Text("100%", 50, 48, 30, _WHITE, scale=1)),
    "download dialog book name": (_DOWNLOAD, Text("三年级上册", 50, 45, 60, _WHITE, key="book8_name")),
    "download dialog question": (_DOWNLOAD, Text("现在下载这本课本吗？", 50, 35, 60, _WHITE,
                                                 key="book_need_down")),
    "download dialog percentage": (_DOWNLOADING, Text("正在解压 100%", 50, 37, 40, _WHITE)),
    "message box book name": (_MESSAGE_OK, Text("三年级上册", 50, 52, 60, _WHITE, key="book8_name")),
    "message box title": (_MESSAGE_OK, Text("下载完成", 50, 48, 60, _WHITE, key="down_finish")),
    "message box text": (_MESSAGE_OK, Text("课本已经准备好了，快去点读吧！", 50, 43.5, 20, _WHITE, scale=1,
                                           box=(320, 48), align=("center", "center"), key="down_finish_tip")),
    "error message book name": (_MESSAGE_ERROR, Text("三年级上册", 50, 52, 60, _WHITE, key="book8_name")),
    "error message title": (_MESSAGE_ERROR, Text("下载失败", 50, 48, 60, _WHITE, key="down_fail")),
    "error message text": (_MESSAGE_ERROR, Text("没有连上网络，请联网后再试。", 50, 43.5, 20, _WHITE, scale=1,
                                                box=(320, 48), align=("center", "center"), key="err_network")),
    "error message detail": (_MESSAGE_ERROR, Text("Failed to connect to 127.0.0.1 port 8737 after 0 ms: "
                                                  "Couldn't connect to server", 50, 38.4, 12, (236, 236, 236), scale=1,
                                                  box=(320, 34), align=("center", "top"))),
    "first consent title": (_FIRST_CONSENT, Text("隐私政策和用户协议", 50, 55, 60, _BLACK,
                                                 key="yszc_yyxy_title")),
    "first consent text": (_FIRST_CONSENT, Text("", 51, 33, 38, _BLACK, box=(690, 500), key="yszc_yyxy_content")),
    "first consent link lead": (_FIRST_CONSENT, Text("请点击查看", 25, 31, 38, _BLACK, key="yszc_yyxy_dianjichakan")),
    "first consent privacy link": (_FIRST_CONSENT, Text("《隐私政策》", 44, 31, 38, _LINK_BLUE, key="yszc_title")),
    "first consent link join": (_FIRST_CONSENT, Text("和", 56, 31, 38, _BLACK, key="yszc_yyxy_ji")),
    "first consent agreement link": (_FIRST_CONSENT, Text("《用户协议》", 68, 31, 38, _LINK_BLUE, key="yhxy_title")),
    "second consent title": (_SECOND_CONSENT, Text("温馨提示", 50, 48, 60, _BLACK, key="second_yszc_yhxy_title")),
    "second consent text": (_SECOND_CONSENT, Text("", 51, 36, 38, _BLACK, box=(690, 200),
                                                  key="second_yszc_yyxy_content")),
    "spelling test position": (_KEYBOARD_SCREEN, Text("10 / 10", 5, 77.5, 32, _WHITE, anchor=(0, 0.5))),
    "spelling test prompt": (_KEYBOARD_SCREEN, Text("勤奋的", 50, 70, 80, _WHITE)),
    "spelling test answer": (_KEYBOARD_SCREEN, Text("hard-working", 18, 58, 56, _BLACK, anchor=(0, 0.5))),
    # A key label sits 0.1 design units above its key's centre.
    **{"spelling test key '%s'" % c: (_KEY, Text(c, 50, 50.2, 50, _WHITE)) for c in ("W", "m", "g", "'")},
    **{"spelling test result %s" % k: (_RESULT, Text(t, 40, y, 60, _WHITE, key=k))
       for k, t, y in (("totalnum", "总题数：", 72), ("rightnum", "答对：", 65), ("wrongnum", "答错：", 58),
                       ("rightpercent", "正确率：", 51))},
    **{"spelling test result value %d" % y: (_RESULT, Text("100%", 60, y, 60, _WHITE, anchor=(0, 0.5)))
       for y in (72, 65, 58, 51)},
    "spelling test result praise": (_RESULT, Text("全部答对，真棒！", 50, 33, 72, (255, 214, 90))),
    **_row_texts("spelling test wrong answer",
                 _row("result_listitembg.png", "result_listitembg_light.png", 415, 44), 40, _WHITE, 0.03,
                 "勤奋的  hard-working"),
    **{"spelling test copy, %s letters, line %d" % (k, y): (_COPY, Text("goodbye", 50, y, 56, c))
       for k, c in _LETTERS_ON_LIGHT.items() for y in (68, 72)},
    **{k: v for kind, c in _LETTERS_ON_LIGHT.items()
       for k, v in _row_texts("spelling test typed letters, " + kind, _chip_rows(), 40, c, 0.72,
                              "godbyee").items()},
    "test options type 1 caption": (_TEST_OPTIONS, _drawn("test_option_type1.png", 18, 70, 0.42)),
    "test options type 2 caption": (_TEST_OPTIONS, _drawn("test_option_type2.png", 63, 70, 0.42)),
    **_unit_captions(),
    "form result status": (_FORM_STATUS, Text("未能发送，联网后会自动发送", 50, 53.75, 28, (60, 50, 40), scale=1,
                                              box=(230, 100), align=("center", "center"))),
    "feedback form user number": (_FEEDBACK, Text("ID:1700000000123", 1, 3, 36, _BLACK, anchor=(0, 0.5))),
    "feedback form typed text": (_FEEDBACK, Text("", 50, 55, 30, _BLACK, scale=0.8, box=(528, 228),
                                                 key="del_acount_content")),
    "account update explanation": (_ACCOUNT_UPDATE, Text("", 50, 50.5, 44, _BLACK, box=(760, 400),
                                                         key="update_acount_content")),
    "account update typed text": (_ACCOUNT_UPDATE, Text("", 50, 43.5, 30, _BLACK, scale=0.7, box=(528, 228),
                                                        key="del_acount_content")),
    "account deletion explanation": (_ACCOUNT_DELETION, Text("", 50, 35, 50, _BLACK, box=(760, 800),
                                                             key="del_acount_content")),
    "parent gate question": (_GATE, Text("请计算：19 × 19 =", 50, 66, 40, (60, 50, 40))),
    "parent gate digits": (_GATE, Text("3619", 50, 58, 48, (60, 50, 40))),
    "parent gate message": (_GATE, Text("不对，再试一次（还剩 2 次）", 50, 71, 36, (60, 50, 40))),
    "parent gate lock message": (Backdrop([("menubg.png", 50, 50, 1, 1),
                                           ("parent_gate_input.png", 50, 71, 1.2, 0.8)]),
                                 Text("请 15 分钟后再试", 50, 71, 36, (60, 50, 40))),
    **{"parent gate key '%s'" % k: (_GATE_KEY, Text(k, 50, 50, size, (60, 50, 40)))
       for k, size in (("8", 44), ("删除", 32), ("确定", 32))},
    "parent area counts": (_PARENT_AREA, Text("见过的单词 888", 8, 85, 30, (40, 48, 64), anchor=(0, 0.5))),
    "parent area export title": (_PARENT_EXPORT, Text("学习记录已导出", 50, 62.5, 34, (40, 48, 64))),
    "parent area export folder": (_PARENT_EXPORT, Text("四个表格文件在：\n/home/parent/.local/share/wordfinch/export/",
                                                       50, 52, 26, (40, 48, 64), box=(740, 170),
                                                       align=("center", "center"))),
    "parent area often wrong": (_PARENT_AREA, Text("hard-working ×99（hardworking）", 8, 13, 22,
                                                   (40, 48, 64), anchor=(0, 0.5))),
    "page reader translation": (_READER, Text("我们一起去公园放风筝吧，天气真好！", 50, 50, 40, _BLACK,
                                              box=(880, 136), align=("center", "center"))),
}

# The unit titles of the word lists: the catalogue's title size key, the list's own size, the
# items beside the title (name, x %, y %, scale) and the plate below (name, x %, y %, sx, sy),
# whose ink (its rim included) the title must keep clear of.
TITLE_SCREENS = {
    "word list": ("wordlist_title_fontsize", SCREEN_TEXTS["word list title"],
                  ("wordlist_listbg.png", 50, 50, 0.92, 0.9),
                  [("wordlist_btn_prev.png", 15, 83.5, 0.7), ("wordlist_btn_next.png", 85, 83.5, 0.7)]),
    "unit word list": ("unitwordlist_title_fontsize", SCREEN_TEXTS["unit word list title"],
                       ("unitwordlist_wordbg.png", 50.7, 49, 0.93, 1),
                       [("btn_back_unitwordlist.png", 13, 85, 0.5), ("btn_speed_100.png", 87, 85, 0.5)]),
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


def _caption(text, captions):
    if text.key and captions is not None:
        return captions.get(text.key, text.text)
    return text.text


def text_rect(text, canvas_w, canvas_h, captions=None, layout=None):
    """(x0, y0, w, h) of a label's lines on its canvas, y down, in design units."""
    if isinstance(text, Drawn):
        # The picture's ink is its text and the outline around it.
        box = layout.placed(text.name, text.x, text.y, text.scale, text.scale, text.anchor)
        if box is None:
            return None
        return box[0], canvas_h - box[3], box[2] - box[0], box[3] - box[1]
    value = _caption(text, captions)
    wrap = text.box[0] if text.box else (text.width or None)
    lines = text_fit._layout(value, text.size, text_fit.label_face(), wrap)
    _, logical = lines.get_pixel_extents()
    tw, th = logical.width * text.scale, logical.height * text.scale
    if not text.box:
        # A label with a fixed width centres its lines in it; the box is the lines themselves.
        x0 = text.x * canvas_w / 100.0 - text.anchor[0] * tw
        y0 = canvas_h - text.y * canvas_h / 100.0 - (1 - text.anchor[1]) * th
        return x0, y0, tw, th
    bw, bh = text.box[0] * text.scale, text.box[1] * text.scale
    bx = text.x * canvas_w / 100.0 - text.anchor[0] * bw
    by = canvas_h - text.y * canvas_h / 100.0 - (1 - text.anchor[1]) * bh
    th = min(th, bh)
    x0 = bx + ((bw - tw) / 2.0 if text.align[0] == "center" else 0)
    y0 = by + ((bh - th) / 2.0 if text.align[1] == "center" else 0)
    return x0, y0, tw, th


def text_box(text, size=None):
    """(w, h) of a label's lines in design units."""
    if size is not None and size != text.size:
        text = Text(text.text, text.x, text.y, size, text.colour, text.scale, text.anchor, text.width,
                    text.box, text.align, text.key)
    _, _, w, h = text_rect(text, DESIGN_W, DESIGN_H)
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

    def share(self, backdrop, text, size=None, captions=None):
        """(share of the pixels in the text's box it stands out against, box in design units)."""
        return self.measure(backdrop, text, size, captions)[:2]

    def measure(self, backdrop, text, size=None, captions=None):
        """(share, box in design units y up, (lowest, highest) contrast met inside the box)."""
        w, h, stride, data = self.canvas(backdrop)
        if size is not None and size != getattr(text, "size", size):
            text = Text(text.text, text.x, text.y, size, text.colour, text.scale, text.anchor, text.width,
                        text.box, text.align, text.key)
        rect = text_rect(text, w, h, captions, Layout(self.ui_dir))
        if rect is None:
            return 0.0, None, (0.0, 0.0)
        x0, y0, tw, th = rect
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
                ratio = cache.get(rgb)
                if ratio is None:
                    ratio = cache[rgb] = contrast(rgb, text.colour)
                good += ratio >= MIN_CONTRAST
                total += 1
        box = (x0, h - (y0 + th), x0 + tw, h - y0)
        ratios = sorted(cache.values())
        spread = (ratios[0], ratios[-1]) if ratios else (0.0, 0.0)
        return (good / float(total) if total else 0.0), box, spread


def contrast_faults(ui_dir, texts=None, compositor=None, captions=None):
    texts = SCREEN_TEXTS if texts is None else texts
    compositor = compositor or Compositor(ui_dir)
    faults = []
    for name, (backdrop, text) in texts.items():
        try:
            share, _ = compositor.share(backdrop, text, captions=captions)
        except (cairo.Error, OSError) as e:
            faults.append("%s: cannot read its pictures: %s" % (name, e))
            continue
        if share < MIN_SHARE:
            faults.append("%s: only %.0f %% of the pixels behind it give a contrast of %.1f:1"
                          % (name, 100 * share, MIN_CONTRAST))
    return faults


# Texts that must stand inside a frame's face, their whole line box (descenders included) at
# least `inset` design units from its rim: the word card's dashed line runs 6 units inside the
# face.  name in SCREEN_TEXTS: (frame, x %, y %, sx, sy, inset)
TEXTS_INSIDE = {
    "word card word": ("word_detailbg.png", 50, 46, 0.9, 1, 8),
    "word card phonetics": ("word_detailbg.png", 50, 46, 0.9, 1, 8),
    "form result status": ("del_confirm_bg.png", 50, 50, 0.9, 0.9, 8),
}


# Texts that must keep clear of a part of a picture (in its own pixels, y down): the message
# box's icon at its top centre and its 知道了 footer.
#   (name in SCREEN_TEXTS, picture, x %, y %, sx, sy, part, box)
_MSG_ICON = (180, 30, 220, 70)
_MSG_FOOTER = (106, 222, 294, 266)
TEXTS_CLEAR = [
    ("%s %s" % (box, line), "msg_tishi_%s.png" % kind, 50, 45, 1, 1, part, rect)
    for box, kind, lines in (("message box", "success", ("book name", "title", "text")),
                             ("error message", "error", ("book name", "title", "text", "detail")))
    for line in lines
    for part, rect in (("icon", _MSG_ICON), ("footer", _MSG_FOOTER))
]


def clear_faults(ui_dir, captions=None, texts_clear=None, texts=None):
    texts_clear = TEXTS_CLEAR if texts_clear is None else texts_clear
    texts = SCREEN_TEXTS if texts is None else texts
    layout = Layout(ui_dir)
    faults = []
    for name, picture, x, y, sx, sy, part, (px0, py0, px1, py1) in texts_clear:
        x0, y0, w, h = text_rect(texts[name][1], DESIGN_W, DESIGN_H, captions)
        box = (x0, DESIGN_H - y0 - h, x0 + w, DESIGN_H - y0)
        (pw, ph), _ = layout.picture(picture)
        ox = x * DESIGN_W / 100.0 - 0.5 * pw * sx
        oy = y * DESIGN_H / 100.0 - 0.5 * ph * sy
        other = (ox + px0 * sx, oy + (ph - py1) * sy, ox + px1 * sx, oy + (ph - py0) * sy)
        if _boxes_overlap(box, other):
            faults.append("%s: runs into the %s of %s" % (name, part, picture))
    return faults


def inside_faults(ui_dir, texts_inside=None, texts=None):
    texts_inside = TEXTS_INSIDE if texts_inside is None else texts_inside
    texts = SCREEN_TEXTS if texts is None else texts
    layout = Layout(ui_dir)
    faults = []
    for name, (frame, x, y, sx, sy, inset) in texts_inside.items():
        x0, y0, w, h = text_rect(texts[name][1], DESIGN_W, DESIGN_H)
        box = (x0, DESIGN_H - y0 - h, x0 + w, DESIGN_H - y0)
        face = layout.placed_face(frame, x, y, sx, sy)
        inner = (face[0] + inset, face[1] + inset, face[2] - inset, face[3] - inset)
        if not _within(box, inner):
            faults.append("%s: its lines reach within %g units of the rim of %s" % (name, inset, frame))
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
            for screen, (suffix, (backdrop, base), plate, beside) in TITLE_SCREENS.items():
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
                plate_box = layout.placed(*plate)
                if plate_box is not None and box[1] < plate_box[3]:
                    faults.append("%s: runs onto the plate below" % where)
                for name, x, y, scale in beside:
                    other = layout.placed(name, x, y, scale, scale)
                    if other is not None and _boxes_overlap(box, other):
                        faults.append("%s: overlaps %s at (%g, %g)" % (where, name, x, y))
        book += 1
    if book == 1:
        faults.append("the catalogue has no books")
    return faults


# The word lists' rows and their progress marks: the mark (a dot 12 across or a tick about
# 18 x 16 with its stroke) centred at 92 % of the row's width on its middle line must lie on
# the row's own ink and clear of the row's text, which ends by 88 % of the row.
#   name: (normal picture, pressed picture, width, height, text's left edge as a share,
#          catalogue size key suffix, drawn size from the catalogue value)
ROW_LAYOUTS = {
    "word list row": ("wordlist_listitembg.png", "wordlist_listitembg_light.png", 445, 60, 0.05,
                      "unitwordlist_fontsize", lambda v: v - 2),
    "unit word list row": ("unitwordlist_itembg.png", "unitwordlist_itembg_light.png", 425, 60, 0.05,
                           "unitwordlist_fontsize", lambda v: v - 2),
    "book word list row": ("bookwordlist_itembg.png", "bookwordlist_itembg_light.png", 465, 60, 0.06,
                           "bookwordlist_fontsize", lambda v: v),
}
ROW_MARK_X = 0.92
ROW_MARK_SIZE = (18, 16)
ROW_TEXT_END = 0.88


def _row_mark_box(w, h):
    mw, mh = ROW_MARK_SIZE
    cx, cy = w * ROW_MARK_X, h / 2.0
    return (cx - mw / 2.0, cy - mh / 2.0, cx + mw / 2.0, cy + mh / 2.0)


def row_mark_faults(ui_dir, rows=None):
    """Each row layout's mark lies on the ink of both its pictures and clear of the text's room."""
    rows = ROW_LAYOUTS if rows is None else rows
    layout = Layout(ui_dir)
    faults = []
    for name, (normal, pressed, w, h, x, _, _) in rows.items():
        mark = _row_mark_box(w, h)
        text_room = (w * x, 0, w * ROW_TEXT_END, h)
        if _boxes_overlap(mark, text_room):
            faults.append("%s: the mark at %g %% meets the text's room" % (name, 100 * ROW_MARK_X))
        for picture in (normal, pressed):
            try:
                pw, ph = _size(picture)
                # The row's picture stretched to the row, as the list draws it.
                ink = layout.placed(picture, 50 * w / DESIGN_W, 50 * h / DESIGN_H, w / float(pw),
                                    h / float(ph))
            except (cairo.Error, OSError, KeyError) as e:
                faults.append("%s: %s: cannot read: %s" % (name, picture, e))
                continue
            if ink is None or not _within(mark, ink):
                faults.append("%s: the mark sticks out of %s" % (name, picture))
    return faults


def row_text_faults(catalogue, rows=None):
    """Every word's row text of every book ends by 88 % of each list's row at the book's size."""
    rows = ROW_LAYOUTS if rows is None else rows
    words = catalogue["data"]["dict"]
    face = text_fit.label_face()
    faults = []
    book = 1
    while "b%d_unit_num" % book in words:
        for name, (_, _, w, _, x, suffix, drawn) in rows.items():
            size = drawn(words.get("b%d_%s" % (book, suffix), 0))
            for unit in range(1, words["b%d_unit_num" % book] + 1):
                for n in range(1, words.get("b%d_wordnum_unit%d" % (book, unit), 0) + 1):
                    text = "%s / %s" % (words.get("b%d_en%d_%d" % (book, unit, n), ""),
                                        words.get("b%d_cn%d_%d" % (book, unit, n), ""))
                    end = w * x + text_fit.text_width(text, size, face)
                    if end > w * ROW_TEXT_END:
                        faults.append("book %d unit %d, %s '%s': ends at %.0f %% of the row at size %g"
                                      % (book, unit, name, text, 100 * end / w, size))
        book += 1
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ui", required=True, help="folder of the interface pictures")
    parser.add_argument("--catalogue", help="the catalogue (strings.plist) whose unit titles and "
                        "captions to check")
    parser.add_argument("--ratios", action="store_true",
                        help="print each label's share and the contrast range behind it")
    args = parser.parse_args(argv)
    faults = (check(args.ui) + row_mark_faults(args.ui) + inside_faults(args.ui)
              + touch_faults(args.ui))
    catalogue = captions = None
    if args.catalogue:
        try:
            with open(args.catalogue, "rb") as f:
                catalogue = plistlib.load(f)
            captions = catalogue["data"]
        except (OSError, plistlib.InvalidFileException, KeyError, TypeError) as e:
            faults.append("%s: cannot read: %s" % (args.catalogue, e))
            catalogue = None
    faults += contrast_faults(args.ui, captions=captions)
    faults += clear_faults(args.ui, captions=captions)
    if catalogue is not None:
        faults += title_faults(args.ui, catalogue)
        faults += row_text_faults(catalogue)
    if args.ratios:
        compositor = Compositor(args.ui)
        for name, (backdrop, text) in SCREEN_TEXTS.items():
            share, _, (low, high) = compositor.measure(backdrop, text, captions=captions)
            print("%-40s %5.1f %% at %.1f:1 or more, %.1f-%.1f:1" % (name, 100 * share, MIN_CONTRAST, low, high))
    for fault in faults:
        print("check_layout: %s" % fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
