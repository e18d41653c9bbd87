"""Scene pictures of the textbook pages, composed from the word pictures' emoji and drawn parts.

draw_scene(cr, x, y, w, h, scene, cast) paints one scene of the plan (see scene_plan) into the
rectangle: the place's backdrop, the things of its sky, its wall, and its row standing on the
ground left to right. Sizes follow the scene's height, so one plan fits any band the page leaves.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))

import draw  # noqa: E402
import palette as P  # noqa: E402
import word_pictures  # noqa: E402
from generate_art import refused_in  # noqa: E402

import scene_plan  # noqa: E402

WOOD = (0.78, 0.56, 0.36)
WOOD_DEEP = (0.56, 0.37, 0.22)
BOARD = (0.16, 0.36, 0.27)
CHALK = (0.97, 0.97, 0.92)
OUTDOOR = ("park", "zoo", "farm", "field", "water", "snow", "night", "street")


class SceneError(Exception):
    pass


_drawable = {}


def _emoji(cr, glyphs, x, y, size, angle=0.0):
    # The plan is checked on loading; this keeps a scene composed any other way from showing one.
    if refused_in(glyphs):
        raise SceneError("refused emoji %s" % " ".join(refused_in(glyphs)))
    # The font's coverage does not depend on the context, so each emoji is looked up once.
    if glyphs not in _drawable:
        _drawable[glyphs] = word_pictures.has_glyphs(cr, glyphs)
    if not _drawable[glyphs]:
        raise SceneError("the emoji font cannot draw %r" % glyphs)
    if angle:
        cr.save()
        cr.translate(x, y)
        cr.rotate(angle)
        draw.emoji(cr, glyphs, 0, 0, size)
        cr.restore()
    else:
        draw.emoji(cr, glyphs, x, y, size)


def _fill(cr, colour, alpha=None):
    if alpha is None:
        cr.set_source_rgb(*colour)
    else:
        cr.set_source_rgba(*colour, alpha)
    cr.fill()


def _fill_stroke(cr, fill, edge, width):
    cr.set_source_rgb(*fill)
    cr.fill_preserve()
    cr.set_line_width(width)
    cr.set_source_rgb(*edge)
    cr.stroke()


def _ellipse(cr, x, y, rx, ry):
    cr.save()
    cr.translate(x, y)
    cr.scale(1.0, ry / float(rx))
    cr.arc(0, 0, rx, 0, 2 * math.pi)
    cr.restore()


# --- backdrops: each paints the whole w x h and returns the ground line things stand on ---

def _sky(cr, w, h, top=P.lighten(P.SKY, 0.35), bottom=P.lighten(P.SKY, 0.75)):
    cr.rectangle(0, 0, w, h)
    cr.set_source(draw.vertical_gradient(0, h * 0.7, [(0, top), (1, bottom)]))
    cr.fill()


def _sun(cr, x, y, r):
    cr.set_line_width(r * 0.18)
    cr.set_line_cap(1)
    cr.set_source_rgb(*P.SUN)
    for i in range(10):
        a = i * math.pi / 5
        cr.move_to(x + math.cos(a) * r * 1.3, y + math.sin(a) * r * 1.3)
        cr.line_to(x + math.cos(a) * r * 1.65, y + math.sin(a) * r * 1.65)
    cr.stroke()
    cr.arc(x, y, r, 0, 2 * math.pi)
    _fill_stroke(cr, P.SUN, P.SUN_DEEP, r * 0.12)


def _cloud(cr, x, y, s, colour=P.WHITE, alpha=0.95):
    for dx, dy, r in ((-0.5, 0.1, 0.34), (0, -0.12, 0.45), (0.5, 0.08, 0.36), (0.15, 0.2, 0.38)):
        cr.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        _fill(cr, colour, alpha)


def _grass(cr, w, h, top, face=P.GRASS, edge=P.GRASS_DEEP):
    _ellipse(cr, w * 0.22, top + h * 0.04, w * 0.4, h * 0.16)
    _fill(cr, P.lighten(face, 0.35))
    _ellipse(cr, w * 0.8, top + h * 0.06, w * 0.38, h * 0.13)
    _fill(cr, P.lighten(face, 0.25))
    cr.rectangle(0, top, w, h - top)
    cr.set_source(draw.vertical_gradient(top, h, [(0, P.lighten(face, 0.1)), (1, edge)]))
    cr.fill()


def _outdoor(cr, w, h, sun=True):
    _sky(cr, w, h)
    if sun:
        _sun(cr, w - h * 0.16, h * 0.17, h * 0.075)
    _cloud(cr, w * 0.16, h * 0.14, h * 0.12)
    _cloud(cr, w * 0.6, h * 0.1, h * 0.09)


def _fence(cr, w, top, bottom):
    cr.set_line_width(max(2.0, (bottom - top) * 0.09))
    cr.set_source_rgb(*WOOD_DEEP)
    for y in (top + (bottom - top) * 0.3, top + (bottom - top) * 0.7):
        cr.move_to(0, y)
        cr.line_to(w, y)
    cr.stroke()
    step = (bottom - top) * 0.9
    x = step / 2
    while x < w:
        draw.rounded_rect(cr, x - step * 0.12, top, step * 0.24, bottom - top, step * 0.1)
        _fill_stroke(cr, WOOD, WOOD_DEEP, 1.5)
        x += step


def _park(cr, w, h):
    _outdoor(cr, w, h)
    _grass(cr, w, h, h * 0.62)
    for i in range(9):
        x = w * (0.05 + i * 0.113)
        y = h * (0.9 if i % 2 else 0.96)
        cr.arc(x, y, h * 0.012, 0, 2 * math.pi)
        _fill(cr, (P.SUN, P.CORAL, P.WHITE)[i % 3])
    return h * 0.86


def _zoo(cr, w, h):
    _outdoor(cr, w, h)
    _grass(cr, w, h, h * 0.62)
    _fence(cr, w, h * 0.5, h * 0.68)
    return h * 0.88


def _farm(cr, w, h):
    _outdoor(cr, w, h)
    cr.rectangle(0, h * 0.5, w, h * 0.14)
    _fill(cr, P.lighten(P.SUN, 0.35))
    cr.set_line_width(2)
    cr.set_source_rgb(*P.SUN_DEEP)
    for i in range(0, int(w), 18):
        cr.move_to(i, h * 0.64)
        cr.line_to(i + 9, h * 0.5)
    cr.stroke()
    _grass(cr, w, h, h * 0.64)
    _fence(cr, w, h * 0.54, h * 0.7)
    return h * 0.88


def _field(cr, w, h):
    _outdoor(cr, w, h)
    _grass(cr, w, h, h * 0.58)
    cr.rectangle(0, h * 0.72, w, h * 0.28)
    _fill(cr, P.lighten(P.CORAL_DEEP, 0.15))
    cr.set_source_rgb(*P.WHITE)
    cr.set_line_width(2)
    for y in (0.79, 0.86, 0.93):
        cr.move_to(0, h * y)
        cr.line_to(w, h * y)
    cr.stroke()
    return h * 0.9


def _water(cr, w, h):
    _outdoor(cr, w, h)
    cr.rectangle(0, h * 0.5, w, h * 0.32)
    cr.set_source(draw.vertical_gradient(h * 0.5, h * 0.82, [(0, P.lighten(P.SKY, 0.15)), (1, P.SKY_DEEP)]))
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.7)
    cr.set_line_width(2)
    for i in range(12):
        x, y = (i * 0.37 % 1.0) * w, h * (0.56 + (i % 4) * 0.06)
        cr.move_to(x, y)
        cr.curve_to(x + 8, y - 5, x + 16, y - 5, x + 24, y)
    cr.stroke()
    cr.rectangle(0, h * 0.8, w, h * 0.2)
    _fill(cr, P.CREAM_DEEP)
    return h * 0.9


def _snow(cr, w, h):
    _sky(cr, w, h, P.lighten(P.SKY, 0.55), P.lighten(P.SKY, 0.85))
    _cloud(cr, w * 0.2, h * 0.14, h * 0.12)
    _ellipse(cr, w * 0.3, h * 0.66, w * 0.45, h * 0.14)
    _fill(cr, (0.93, 0.96, 1.0))
    cr.rectangle(0, h * 0.66, w, h * 0.34)
    _fill(cr, P.WHITE)
    for i in range(26):
        cr.arc((i * 0.618 % 1.0) * w, (i * 0.31 % 0.6) * h, 2.2, 0, 2 * math.pi)
        _fill(cr, P.WHITE)
    return h * 0.88


def _night(cr, w, h):
    _sky(cr, w, h, (0.10, 0.14, 0.30), (0.24, 0.28, 0.50))
    cr.arc(w - h * 0.16, h * 0.18, h * 0.08, 0, 2 * math.pi)
    _fill(cr, (1.0, 0.95, 0.7))
    for i in range(14):
        draw.star(cr, (i * 0.618 % 1.0) * w, (0.05 + (i * 0.37 % 0.4)) * h, 3.5, 1.5)
        _fill(cr, (1.0, 0.95, 0.7))
    _grass(cr, w, h, h * 0.66, P.darken(P.GRASS, 0.35), P.darken(P.GRASS_DEEP, 0.5))
    return h * 0.88


def _street(cr, w, h):
    _outdoor(cr, w, h)
    tones = (P.lighten(P.CORAL, 0.45), P.lighten(P.SUN, 0.45), P.lighten(P.PLUM, 0.5), P.lighten(P.SKY, 0.2),
             P.lighten(P.GRASS, 0.45))
    x, i = 0.0, 0
    while x < w:
        bw = h * (0.28 + 0.07 * (i % 3))
        top = h * (0.22 + 0.1 * ((i * 7) % 4) / 3.0)
        cr.rectangle(x, top, bw - 4, h * 0.7 - top)
        _fill(cr, tones[i % len(tones)])
        cr.set_source_rgba(1, 1, 1, 0.75)
        for wy in range(int(top + 10), int(h * 0.64), 22):
            for wx in range(int(x + 8), int(x + bw - 16), 18):
                cr.rectangle(wx, wy, 9, 11)
        cr.fill()
        x += bw
        i += 1
    cr.rectangle(0, h * 0.7, w, h * 0.1)
    _fill(cr, (0.86, 0.86, 0.84))
    cr.rectangle(0, h * 0.8, w, h * 0.2)
    _fill(cr, (0.45, 0.47, 0.5))
    cr.set_source_rgb(*P.WHITE)
    for dx in range(10, int(w), 60):
        cr.rectangle(dx, h * 0.895, 30, 4)
    cr.fill()
    return h * 0.82


def _room(cr, w, h, wall, floor=WOOD):
    cr.rectangle(0, 0, w, h * 0.7)
    _fill(cr, wall)
    cr.rectangle(0, h * 0.7, w, h * 0.3)
    cr.set_source(draw.vertical_gradient(h * 0.7, h, [(0, P.lighten(floor, 0.2)), (1, floor)]))
    cr.fill()
    cr.set_source_rgba(*WOOD_DEEP, 0.35)
    cr.set_line_width(1.5)
    for i in range(1, 8):
        cr.move_to(w * i / 8.0 - h * 0.1, h * 0.7)
        cr.line_to(w * i / 8.0 - h * 0.25, h)
    cr.stroke()
    cr.rectangle(0, h * 0.68, w, h * 0.03)
    _fill(cr, P.WHITE)
    return h * 0.88


def _home(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.CORAL, 0.82))
    cr.set_source_rgba(*P.CORAL, 0.12)
    for x in range(0, int(w), 28):
        cr.rectangle(x, 0, 12, h * 0.68)
    cr.fill()
    return ground


def _classroom(cr, w, h):
    return _room(cr, w, h, P.lighten(P.SUN, 0.78))


def _kitchen(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.SKY, 0.82), P.lighten(P.GREY, 0.2))
    cr.set_source_rgba(*P.SKY_DEEP, 0.18)
    cr.set_line_width(1.2)
    for x in range(0, int(w), 24):
        cr.move_to(x, 0)
        cr.line_to(x, h * 0.68)
    for y in range(0, int(h * 0.68), 24):
        cr.move_to(0, y)
        cr.line_to(w, y)
    cr.stroke()
    return ground


def _shop(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.GRASS, 0.78))
    stripe = h * 0.12
    for i, x in enumerate(range(0, int(w) + 40, 40)):
        cr.rectangle(x, 0, 40, stripe)
        _fill(cr, P.CORAL if i % 2 == 0 else P.WHITE)
        cr.arc(x + 20, stripe, 20, 0, math.pi)
        _fill(cr, P.CORAL if i % 2 == 0 else P.WHITE)
    return ground


def _hospital(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.GRASS, 0.88), P.lighten(P.SKY, 0.45))
    s = h * 0.05
    cx, cy = h * 0.14, h * 0.16
    cr.rectangle(cx - s * 1.5, cy - s * 1.5, s * 3, s * 3)
    _fill(cr, P.WHITE)
    cr.rectangle(cx - s * 0.4, cy - s * 1.2, s * 0.8, s * 2.4)
    cr.rectangle(cx - s * 1.2, cy - s * 0.4, s * 2.4, s * 0.8)
    _fill(cr, P.CORAL_DEEP)
    return ground


def _library(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.PLUM, 0.84))
    spines = (P.CORAL, P.SKY, P.SUN, P.GRASS, P.PLUM, P.CORAL_DEEP, P.SKY_DEEP)
    for shelf_y in (h * 0.08, h * 0.34):
        cr.rectangle(0, shelf_y + h * 0.2, w, h * 0.03)
        _fill(cr, WOOD_DEEP)
        x, i = 4.0, 0
        while x < w:
            bw = 9 + (i * 5) % 7
            bh = h * (0.15 + ((i * 3) % 4) * 0.012)
            cr.rectangle(x, shelf_y + h * 0.2 - bh, bw, bh)
            _fill(cr, P.lighten(spines[i % len(spines)], 0.25))
            x += bw + 2
            i += 1
    return ground


def _stage(cr, w, h):
    ground = _room(cr, w, h, P.lighten(P.PLUM, 0.6))
    for side in (0, 1):
        for i in range(4):
            x = (i * h * 0.06) if side == 0 else w - (i + 1) * h * 0.06
            cr.rectangle(x, 0, h * 0.06, h * 0.7)
            _fill(cr, P.CORAL_DEEP if i % 2 == 0 else P.darken(P.CORAL_DEEP, 0.15))
    cr.rectangle(0, 0, w, h * 0.08)
    _fill(cr, P.darken(P.CORAL_DEEP, 0.2))
    _ellipse(cr, w / 2, h * 0.86, w * 0.3, h * 0.1)
    _fill(cr, P.WHITE, 0.35)
    return ground


PLACES = {
    "park": _park, "zoo": _zoo, "farm": _farm, "field": _field, "water": _water, "snow": _snow,
    "night": _night, "street": _street, "home": _home, "classroom": _classroom, "kitchen": _kitchen,
    "shop": _shop, "hospital": _hospital, "library": _library, "stage": _stage,
}
assert set(PLACES) == set(scene_plan.PLACES)


# --- things: each has a width (in units of the scene height) and draws standing on the ground ---

class _Row:
    def __init__(self, cr, h, cast):
        self.cr, self.h, self.cast = cr, h, cast

    def width(self, thing):
        h = self.h
        if isinstance(thing, str):
            return 0.36 * h
        kind, value = next(iter(thing.items()))
        if kind == "big":
            return 0.56 * h
        if kind == "table":
            return max(0.62, 0.24 * len(value) + 0.16) * h
        if kind == "stall":
            return (0.22 * len(value) + 0.2) * h
        if kind == "photo":
            return (0.2 * len(value) + 0.12) * h
        if kind == "board":
            return 0.9 * h
        if kind == "think":
            return 0.5 * h
        if kind in ("under", "on"):
            return (0.75 if value[0] == "bed" else 0.56) * h
        return 0.4 * h  # "in"

    def draw(self, thing, x, ground, k):
        """Draws a thing centred on x, standing on ground, every size scaled by k."""
        h = self.h * k
        if isinstance(thing, str):
            self.figure(thing, x, ground, 0.32 * h)
            return
        kind, value = next(iter(thing.items()))
        getattr(self, "_" + kind)(value, x, ground, h)

    def figure(self, thing, x, ground, size):
        """An emoji standing on the ground, or a cast member with a body under the face."""
        person = self.cast.get(thing)
        if person is None:
            _emoji(self.cr, thing, x, ground - size / 2, size)
            return
        cr = self.cr
        bw, bh = size * 0.86, size * 0.62
        draw.rounded_rect(cr, x - bw / 2, ground - bh, bw, bh + size * 0.1, bw * 0.4)
        _fill_stroke(cr, P.lighten(person.colour, 0.2), person.colour, 2)
        _emoji(cr, person.face, x, ground - bh - size * 0.36, size * 0.9)

    def face(self, thing, x, y, size):
        person = self.cast.get(thing)
        _emoji(self.cr, person.face if person else thing, x, y, size)

    def _big(self, value, x, ground, h):
        if value == "bed":
            self._furniture("bed", x, ground, h * 1.2)
        else:
            self.figure(value, x, ground, 0.5 * h)

    def _table(self, things, x, ground, h):
        tw = max(0.62, 0.24 * len(things) + 0.16) * h
        top = ground - 0.22 * h
        self._furniture("table", x, ground, h, width=tw)
        size = min(0.22 * h, (tw - 0.1 * h) / len(things))
        for i, t in enumerate(things):
            tx = x - tw / 2 + 0.08 * h + (i + 0.5) * (tw - 0.16 * h) / len(things)
            self.face(t, tx, top - size * 0.45, size)

    def _stall(self, things, x, ground, h):
        cr = self.cr
        sw = (0.22 * len(things) + 0.2) * h
        top = ground - 0.26 * h
        for px in (x - sw / 2 + 6, x + sw / 2 - 10):
            cr.rectangle(px, ground - 0.74 * h, 4, 0.5 * h)
            _fill(cr, WOOD_DEEP)
        stripes = max(4, int(sw / 26))
        for i in range(stripes):
            sx = x - sw / 2 - 6 + i * (sw + 12) / stripes
            cr.move_to(sx, ground - 0.78 * h)
            cr.line_to(sx + (sw + 12) / stripes, ground - 0.78 * h)
            cr.line_to(sx + (sw + 12) / stripes, ground - 0.66 * h)
            cr.line_to(sx, ground - 0.66 * h)
            cr.close_path()
            _fill(cr, P.CORAL if i % 2 == 0 else P.WHITE)
        cr.rectangle(x - sw / 2, top, sw, 0.26 * h)
        _fill_stroke(cr, WOOD, WOOD_DEEP, 2)
        cr.rectangle(x - sw / 2 + 6, top + 0.08 * h, sw - 12, 0.04 * h)
        _fill(cr, WOOD_DEEP, 0.5)
        size = min(0.2 * h, (sw - 0.1 * h) / len(things))
        for i, t in enumerate(things):
            tx = x - sw / 2 + 0.1 * h + (i + 0.5) * (sw - 0.2 * h) / len(things)
            self.face(t, tx, top - size * 0.42, size)

    def _photo(self, things, x, ground, h, centre=None):
        cr = self.cr
        fw, fh = (0.2 * len(things) + 0.12) * h, 0.36 * h
        cy = ground - fh / 2 if centre is None else centre
        draw.rounded_rect(cr, x - fw / 2, cy - fh / 2, fw, fh, 6)
        _fill_stroke(cr, WOOD, WOOD_DEEP, 3)
        cr.rectangle(x - fw / 2 + 0.04 * h, cy - fh / 2 + 0.04 * h, fw - 0.08 * h, fh - 0.08 * h)
        _fill(cr, P.lighten(P.SKY, 0.6))
        for i, t in enumerate(things):
            self.face(t, x - fw / 2 + 0.06 * h + (i + 0.5) * 0.2 * h, cy + 0.02 * h, 0.19 * h)

    def _board(self, text, x, ground, h, centre=None):
        cr = self.cr
        bw, bh = 0.9 * h, 0.34 * h
        cy = ground - bh / 2 if centre is None else centre
        draw.rounded_rect(cr, x - bw / 2, cy - bh / 2, bw, bh, 5)
        _fill_stroke(cr, BOARD, WOOD_DEEP, 4)
        draw.text(cr, text, x, cy, 0.12 * h, CHALK, family=P.LATIN_FONT, max_w=bw - 0.1 * h, max_h=bh - 0.08 * h)

    def _think(self, thing, x, ground, h):
        cr = self.cr
        cy = ground - 0.5 * h
        for dx, dy, r in ((-0.14, 0.02, 0.13), (0.12, 0.03, 0.14), (0, -0.08, 0.16), (0, 0.08, 0.13)):
            cr.arc(x + dx * h, cy + dy * h, r * h, 0, 2 * math.pi)
            _fill(cr, P.WHITE)
        for r, dy in ((0.03, 0.28), (0.02, 0.36)):
            cr.arc(x - 0.18 * h, cy + dy * h, r * h, 0, 2 * math.pi)
            _fill(cr, P.WHITE)
        self.face(thing, x, cy, 0.24 * h)

    def _furniture(self, kind, x, ground, h, width=None):
        cr = self.cr
        if kind == "table":
            tw = width or 0.56 * h
            top = ground - 0.22 * h
            for lx in (x - tw / 2 + 0.05 * h, x + tw / 2 - 0.09 * h):
                cr.rectangle(lx, top, 0.04 * h, 0.22 * h)
                _fill(cr, WOOD_DEEP)
            draw.rounded_rect(cr, x - tw / 2, top - 0.04 * h, tw, 0.06 * h, 3)
            _fill_stroke(cr, WOOD, WOOD_DEEP, 2)
            return top - 0.04 * h
        if kind == "chair":
            sw = 0.36 * h
            seat = ground - 0.24 * h
            for lx in (x - sw / 2, x + sw / 2 - 0.04 * h):
                cr.rectangle(lx, seat, 0.04 * h, 0.24 * h)
                _fill(cr, WOOD_DEEP)
            cr.rectangle(x + sw / 2 - 0.05 * h, seat - 0.3 * h, 0.05 * h, 0.3 * h)
            _fill(cr, WOOD_DEEP)
            draw.rounded_rect(cr, x - sw / 2 - 0.02 * h, seat - 0.04 * h, sw + 0.04 * h, 0.06 * h, 3)
            _fill_stroke(cr, P.CORAL, P.CORAL_DEEP, 2)
            return seat - 0.04 * h
        # bed
        bw = 0.7 * h
        top = ground - 0.2 * h
        cr.rectangle(x - bw / 2, ground - 0.36 * h, 0.05 * h, 0.36 * h)
        cr.rectangle(x + bw / 2 - 0.05 * h, ground - 0.26 * h, 0.05 * h, 0.26 * h)
        _fill(cr, WOOD_DEEP)
        draw.rounded_rect(cr, x - bw / 2 + 0.03 * h, top, bw - 0.06 * h, 0.12 * h, 5)
        _fill_stroke(cr, P.lighten(P.SKY, 0.5), P.SKY_DEEP, 2)
        draw.rounded_rect(cr, x - bw / 2 + 0.06 * h, top - 0.06 * h, 0.16 * h, 0.08 * h, 4)
        _fill_stroke(cr, P.WHITE, P.GREY, 1.5)
        return top

    def _under(self, pair, x, ground, h):
        furniture, thing = pair
        if furniture in scene_plan.FURNITURE:
            self._furniture(furniture, x, ground, h)
            self.face(thing, x - (0.02 * h if furniture == "chair" else 0), ground - 0.1 * h, 0.17 * h)
        else:
            self.figure(furniture, x, ground, 0.5 * h)
            self.face(thing, x + 0.08 * h, ground - 0.09 * h, 0.17 * h)

    def _on(self, pair, x, ground, h):
        furniture, thing = pair
        if furniture in scene_plan.FURNITURE:
            top = self._furniture(furniture, x, ground, h)
            if furniture == "bed":
                self.face(thing, x - 0.2 * h, top - 0.07 * h, 0.2 * h)
                cr = self.cr
                draw.rounded_rect(cr, x - 0.12 * h, top - 0.05 * h, 0.44 * h, 0.1 * h, 6)
                _fill_stroke(cr, P.lighten(P.SUN, 0.4), P.SUN_DEEP, 1.5)
            else:
                self.face(thing, x, top - 0.1 * h, 0.2 * h)
        else:
            self.figure(furniture, x, ground, 0.56 * h)
            self.face(thing, x + 0.05 * h, ground - 0.36 * h, 0.18 * h)

    def _in(self, pair, x, ground, h):
        container, thing = pair
        self.face(thing, x, ground - 0.34 * h, 0.2 * h)
        _emoji(self.cr, container, x, ground - 0.15 * h, 0.3 * h)


def _layout_row(row, things, width):
    """x centres and the common scale of things standing side by side across width."""
    widths = [row.width(t) for t in things]
    total = sum(widths)
    k = min(1.0, width / total) if total else 1.0
    gap = (width - total * k) / (len(things) + 1)
    xs, x = [], gap
    for w in widths:
        xs.append(x + w * k / 2)
        x += w * k + gap
    return xs, k


def draw_scene(cr, x, y, w, h, scene, cast, frame=P.SKY_DEEP):
    """Draws the scene in the rectangle, clipped to a rounded frame."""
    cr.save()
    draw.rounded_rect(cr, x, y, w, h, 18)
    cr.clip()
    cr.translate(x, y)
    ground = PLACES[scene["place"]](cr, w, h)
    row = _Row(cr, h, cast)
    sky = scene.get("sky", [])
    for i, thing in enumerate(sky):
        size = min(0.2 * h, w / (len(sky) + 1) * 0.95)
        sx = w * (i + 0.5) / len(sky)
        sy = h * (0.16 + 0.16 * (i % 2) + 0.04 * ((i * 5) % 3))
        angle = (-0.25 + 0.5 * ((i * 7) % 5) / 4.0) if thing == "🪁" else 0.0
        _emoji(cr, thing, sx, sy, size, angle)
    wall = scene.get("wall", [])
    if wall:
        xs, k = _layout_row(row, wall, w * 0.9)
        for thing, tx in zip(wall, xs):
            tx += w * 0.05
            kind = next(iter(thing)) if isinstance(thing, dict) else None
            if kind == "photo":
                row._photo(thing["photo"], tx, 0, h * k, centre=h * 0.3)
            elif kind == "board":
                row._board(thing["board"], tx, 0, h * k, centre=h * 0.3)
            else:
                row.face(thing, tx, h * 0.3, 0.26 * h * k)
    things = scene.get("row", [])
    if things:
        xs, k = _layout_row(row, things, w - 16)
        for thing, tx in zip(things, xs):
            row.draw(thing, tx + 8, ground, k)
    cr.restore()
    cr.save()
    draw.rounded_rect(cr, x, y, w, h, 18)
    cr.set_line_width(4)
    cr.set_source_rgb(*frame)
    cr.stroke()
    cr.restore()
