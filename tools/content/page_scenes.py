"""Scene pictures of the textbook pages, composed from the word pictures' emoji and drawn parts.

draw_scene(cr, x, y, w, h, scene, cast) paints one scene of the plan (see scene_plan) into the
rectangle: the place's backdrop, the things of its sky, its wall, and its row standing on the
ground left to right. Sizes follow the scene's height, so one plan fits any band the page leaves.
"""

import math
import os
import sys

import cairo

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


# Where a room's wall meets its floor, as a share of the scene's height.
WALL_BOTTOM = 0.68


def wall_rows(h, reserve):
    """The rows of wall left between a scene's reserved top and the wall's foot."""
    return h * WALL_BOTTOM - reserve


class SceneError(Exception):
    pass


_drawable = {}
_colours = {}
# The clock emoji's hands are fixed at ten past ten.
EMOJI_CLOCKS = {"⏰": "10:10", "🕰️": "10:10", "🕰": "10:10"}
BOATS = ("🚢", "🛶", "🚤", "⛵", "⛴️")
TINTS = {"red": (0.86, 0.16, 0.16), "orange": (0.98, 0.55, 0.1), "yellow": (0.98, 0.85, 0.15),
         "green": (0.2, 0.65, 0.25), "blue": (0.15, 0.4, 0.9), "purple": (0.55, 0.25, 0.75),
         "pink": (0.98, 0.5, 0.72), "brown": (0.5, 0.3, 0.12), "black": (0.1, 0.1, 0.1),
         "white": (1.0, 1.0, 1.0), "grey": (0.55, 0.55, 0.55)}


def colour_name(r, g, b):
    """The colour word a child would give one pixel (components in 0..1)."""
    hi, lo = max(r, g, b), min(r, g, b)
    s = (hi - lo) / hi if hi > 0 else 0.0
    if hi < 0.3 or (s < 0.18 and hi < 0.4):
        return "black"
    if s < 0.18:
        return "white" if hi > 0.8 else "grey"
    if hi == r:
        hue = (60 * (g - b) / (hi - lo)) % 360
    elif hi == g:
        hue = 60 * (b - r) / (hi - lo) + 120
    else:
        hue = 60 * (r - g) / (hi - lo) + 240
    if hue < 12 or hue >= 340:
        return "brown" if hi < 0.5 else "red"
    if hue < 45:
        return "brown" if hi < 0.7 else "orange"
    if hue < 70:
        return "brown" if hi < 0.6 else "yellow"
    if hue < 165:
        return "green"
    if hue < 255:
        return "blue"
    if hue < 290:
        return "purple"
    return "pink"


def _paint_emoji(cr, glyphs, x, y, size, tint):
    if tint is None:
        draw.emoji(cr, glyphs, x, y, size)
        return
    # The glyph keeps its shading and takes the tint's hue: drawn once as a mask, coloured over itself.
    cr.push_group()
    draw.emoji(cr, glyphs, x, y, size)
    shape = cr.pop_group()
    cr.push_group()
    cr.set_source(shape)
    cr.paint()
    cr.set_operator(cairo.OPERATOR_HSL_COLOR)
    cr.set_source_rgb(*TINTS[tint])
    cr.mask(shape)
    cr.set_operator(cairo.OPERATOR_OVER)
    # The blend keeps the glyph's lightness: a red glyph turned yellow is dark olive until lit.
    overlay = {"white": 0.7, "black": 0.7, "brown": 0.45, "yellow": 0.55, "orange": 0.3, "pink": 0.3}
    if tint in overlay:
        cr.set_source_rgba(*TINTS[tint], overlay[tint])
        cr.mask(shape)
    # The colour blend leaves stray colour where the glyph is clear; keep only the glyph's own pixels.
    cr.set_operator(cairo.OPERATOR_DEST_IN)
    cr.set_source(shape)
    cr.paint()
    cr.pop_group_to_source()
    cr.paint()


def drawn_colours(glyphs, tint=None):
    """The main colours of an emoji as drawn: each one covering a quarter of it, and the largest."""
    key = (glyphs, tint)
    if key not in _colours:
        size = 40
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        _paint_emoji(cairo.Context(surface), glyphs, size / 2, size / 2, size - 2, tint)
        surface.flush()
        data, stride = bytes(surface.get_data()), surface.get_stride()
        tally = {}
        for row in range(size):
            for col in range(size):
                b, g, r, a = data[row * stride + col * 4:row * stride + col * 4 + 4]
                if a < 160:
                    continue
                name = colour_name(r / a, g / a, b / a)
                tally[name] = tally.get(name, 0) + 1
        total = sum(tally.values()) or 1
        ranked = sorted(tally.items(), key=lambda kv: -kv[1])
        _colours[key] = [n for i, (n, c) in enumerate(ranked) if i == 0 or c >= 0.25 * total]
    return list(_colours[key])


def _emoji(cr, glyphs, x, y, size, angle=0.0, tint=None):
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
        _paint_emoji(cr, glyphs, 0, 0, size, tint)
        cr.restore()
    else:
        _paint_emoji(cr, glyphs, x, y, size, tint)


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

# Modifiers that change how big a figure is drawn, against a plain one.
SCALES = {"big": 1.56, "tall": 1.16, "small": 0.78}
PERSON_PARTS = ("aged", "wear", "hold", "pose")


class _Row:
    """Draws things and writes down what it drew: each thing's kind, box, main colours and order."""

    def __init__(self, cr, h, cast, place=None):
        self.cr, self.h, self.cast, self.place = cr, h, cast, place
        self.drawn = []
        # Where boats float on the water, None away from it.
        self.float_line = None

    def record(self, kind, box, colours=None, **extra):
        if kind in EMOJI_CLOCKS:
            kind, extra["time"] = "clock", EMOJI_CLOCKS[kind]
        entry = {"kind": kind, "box": [round(v, 1) for v in box], "z": len(self.drawn),
                 "colours": colours if colours is not None else []}
        entry.update(extra)
        self.drawn.append(entry)
        return entry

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
        if kind in ("think", "hold"):
            return 0.5 * h
        if kind == "landmark":
            return (1.3 if value == "Great Wall" else 0.7) * h
        if kind in ("under", "on"):
            return (0.75 if value[0] == "bed" else 0.56) * h
        if kind == "behind":
            return 0.5 * h
        return 0.4 * h  # "in", "tint", "clock", "tall", "small", "aged", "wear"

    def draw(self, thing, x, ground, k):
        """Draws a thing centred on x, standing on ground, every size scaled by k."""
        h = self.h * k
        if isinstance(thing, str) or next(iter(thing)) in tuple(SCALES) + PERSON_PARTS + ("tint",):
            self.figure(thing, x, ground, 0.32 * h)
            return
        kind, value = next(iter(thing.items()))
        getattr(self, "_" + kind)(value, x, ground, h)

    def figure(self, thing, x, ground, size):
        """An emoji standing on the ground, or a cast member with a body under the face.

        thing may be wrapped in big/tall/small (its size), aged/wear/hold (a person's tag,
        glasses or hair, and what they hold) or tint (an emoji in another colour).
        """
        parts = {}
        while isinstance(thing, dict):
            kind, value = next(iter(thing.items()))
            if kind in SCALES:
                size *= SCALES[kind]
                thing = value
            elif kind in PERSON_PARTS:
                parts[kind] = value[1:] if kind == "wear" else value[1]
                thing = value[0]
            elif kind == "tint":
                parts["tint"] = value[1]
                thing = value[0]
            else:
                raise SceneError("%s cannot stand in a figure" % kind)
        if thing in scene_plan.FURNITURE:
            self._furniture(thing, x, ground, size / 0.32 * (0.75 if thing == "bed" else 1.0))
            return
        person = self.cast.get(thing)
        cr = self.cr
        if person is None:
            if self.float_line is not None and thing in BOATS:
                ground = self.float_line
            tint = parts.get("tint")
            _emoji(cr, thing, x, ground - size / 2, size, tint=tint)
            self.record(thing, (x - size / 2, ground - size, x + size / 2, ground), drawn_colours(thing, tint))
            return
        bw, bh = size * 0.86, size * 0.62
        face_y, face = ground - bh - size * 0.36, size * 0.9
        self._body(person, x, ground, size, bw, bh, parts.get("pose"), "hold" in parts)
        if "long hair" in parts.get("wear", ()):
            hair = (0.28, 0.17, 0.08)
            # Hair down past the shoulders, drawn behind the face and over the body's top.
            draw.rounded_rect(cr, x - face * 0.56, face_y - face * 0.12, face * 1.12, face * 1.13, face * 0.3)
            _fill(cr, hair)
        _emoji(cr, person.face, x, face_y, face)
        entry = self.record(thing, (x - bw / 2, face_y - face / 2, x + bw / 2, ground), figure=True)
        if parts.get("pose"):
            entry["does"] = parts["pose"]
        if "long hair" in parts.get("wear", ()):
            self.record("long hair", (x - face * 0.56, face_y - face * 0.12, x + face * 0.56, face_y + face * 1.01),
                        ["brown"], holder=thing)
        if "glasses" in parts.get("wear", ()):
            gy, r = face_y - face * 0.02, face * 0.14
            cr.set_line_width(max(1.5, face * 0.05))
            cr.set_source_rgb(0.12, 0.12, 0.16)
            for gx in (x - face * 0.18, x + face * 0.18):
                cr.new_sub_path()
                cr.arc(gx, gy, r, 0, 2 * math.pi)
            cr.move_to(x - face * 0.04, gy)
            cr.line_to(x + face * 0.04, gy)
            cr.stroke()
            self.record("glasses", (x - face * 0.34, gy - r, x + face * 0.34, gy + r), ["black"], holder=thing)
        if "aged" in parts:
            entry["age"] = parts["aged"]
            tx, ty, r = x + bw * 0.42, ground - bh * 0.62, size * 0.17
            cr.arc(tx, ty, r, 0, 2 * math.pi)
            _fill_stroke(cr, P.WHITE, person.colour, 2)
            draw.text(cr, str(parts["aged"]), tx, ty, r * 1.1, P.NAVY, family=P.LATIN_FONT, max_w=r * 1.6,
                      max_h=r * 1.4)
        if "hold" in parts:
            held = parts["hold"]
            hs = size * 0.42
            self.face(held, x + bw * 0.5, ground - bh * 0.6, hs, holder=thing)

    def _body(self, person, x, ground, size, bw, bh, pose, holds):
        """A whole figure under the face: legs, a body, and arms down, waving, pointing or holding."""
        cr = self.cr
        edge, cloth = person.colour, P.lighten(person.colour, 0.2)
        legs = bh * 0.3
        cr.set_line_cap(1)
        cr.set_line_width(max(3.0, size * 0.13))
        cr.set_source_rgb(*P.NAVY)
        for dx in (-0.18, 0.18):
            cr.move_to(x + bw * dx, ground - legs - 2)
            cr.line_to(x + bw * dx * 1.1, ground - size * 0.02)
        cr.stroke()
        draw.rounded_rect(cr, x - bw * 0.4, ground - bh, bw * 0.8, bh - legs + 2, bw * 0.3)
        _fill_stroke(cr, cloth, edge, 2)
        shoulder_y = ground - bh + size * 0.1
        hands = {-1: (x - bw * 0.55, ground - legs - size * 0.04), 1: (x + bw * 0.55, ground - legs - size * 0.04)}
        if holds:
            hands[1] = (x + bw * 0.5, ground - bh * 0.6)
        if pose == "wave":
            hands[1] = (x + bw * 0.62, ground - bh - size * 0.38)
        elif pose in ("point left", "point right"):
            side = -1 if pose == "point left" else 1
            hands[side] = (x + side * bw * 0.95, shoulder_y + size * 0.02)
        cr.set_line_width(max(2.5, size * 0.1))
        for side, (hx, hy) in hands.items():
            cr.move_to(x + side * bw * 0.34, shoulder_y)
            cr.line_to(hx, hy)
        cr.set_source_rgb(*edge)
        cr.stroke()
        for hx, hy in hands.values():
            cr.arc(hx, hy, max(2.0, size * 0.065), 0, 2 * math.pi)
            _fill_stroke(cr, (0.96, 0.80, 0.66), P.darken((0.96, 0.80, 0.66), 0.3), 1)

    def face(self, thing, x, y, size, holder=None, photo=False):
        """A thing drawn at its centre: an emoji, a face, a tinted emoji, a clock or a pair one behind another."""
        extra = {}
        if holder:
            extra["holder"] = holder
        if photo:
            extra["photo"] = True
        if isinstance(thing, dict):
            kind, value = next(iter(thing.items()))
            if kind == "tint":
                _emoji(self.cr, value[0], x, y, size, tint=value[1])
                self.record(value[0], (x - size / 2, y - size / 2, x + size / 2, y + size / 2),
                            drawn_colours(value[0], value[1]), **extra)
            elif kind == "clock":
                self._clock_face(value, x, y, size * 0.48)
            elif kind == "behind":
                self.face(value[1], x + size * 0.25, y - size * 0.22, size)
                self.face(value[0], x - size * 0.12, y + size * 0.05, size * 0.85)
            elif kind == "small":
                self.face(value, x, y + size * 0.15, size * 0.65, holder, photo)
            else:
                raise SceneError("%s cannot be drawn as a face" % kind)
            return
        person = self.cast.get(thing)
        _emoji(self.cr, person.face if person else thing, x, y, size)
        self.record(thing, (x - size / 2, y - size / 2, x + size / 2, y + size / 2),
                    [] if person else drawn_colours(thing), **extra)

    def _clock_face(self, time, x, y, r):
        cr = self.cr
        hours, minutes = (int(v) for v in time.split(":"))
        cr.arc(x, y, r, 0, 2 * math.pi)
        _fill_stroke(cr, P.WHITE, P.CORAL_DEEP, max(2.0, r * 0.12))
        cr.set_source_rgb(*P.NAVY)
        for i in range(12):
            a = i * math.pi / 6
            cr.arc(x + math.sin(a) * r * 0.8, y - math.cos(a) * r * 0.8, max(1.0, r * (0.07 if i % 3 else 0.1)),
                   0, 2 * math.pi)
            cr.fill()
        cr.set_line_cap(1)
        for angle, length, width in (((hours % 12 + minutes / 60.0) * math.pi / 6, 0.5, 0.12),
                                     (minutes * math.pi / 30, 0.75, 0.07)):
            cr.set_line_width(max(1.5, r * width))
            cr.move_to(x, y)
            cr.line_to(x + math.sin(angle) * r * length, y - math.cos(angle) * r * length)
            cr.stroke()
        cr.arc(x, y, max(1.5, r * 0.08), 0, 2 * math.pi)
        cr.fill()
        self.record("clock", (x - r, y - r, x + r, y + r), ["white"], time=time)

    def _clock(self, time, x, ground, h):
        self._clock_face(time, x, ground - 0.17 * h, 0.15 * h)

    def _big(self, value, x, ground, h):
        self.figure({"big": value}, x, ground, 0.32 * h)

    def _hold(self, value, x, ground, h):
        self.figure({"hold": value}, x - 0.06 * h, ground, 0.32 * h)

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
        self.record("stall", (x - sw / 2, ground - 0.78 * h, x + sw / 2, ground))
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
        self.record("photo", (x - fw / 2, cy - fh / 2, x + fw / 2, cy + fh / 2))
        for i, t in enumerate(things):
            self.face(t, x - fw / 2 + 0.06 * h + (i + 0.5) * 0.2 * h, cy + 0.02 * h, 0.19 * h, photo=True)

    def _board(self, text, x, ground, h, centre=None):
        cr = self.cr
        bw, bh = 0.9 * h, 0.34 * h
        cy = ground - bh / 2 if centre is None else centre
        draw.rounded_rect(cr, x - bw / 2, cy - bh / 2, bw, bh, 5)
        _fill_stroke(cr, BOARD, WOOD_DEEP, 4)
        draw.text(cr, text, x, cy, 0.12 * h, CHALK, family=P.LATIN_FONT, max_w=bw - 0.1 * h, max_h=bh - 0.08 * h)
        self.record("board", (x - bw / 2, cy - bh / 2, x + bw / 2, cy + bh / 2), ["green"], text=text)

    def _think(self, thing, x, ground, h):
        cr = self.cr
        cy = ground - 0.5 * h
        for dx, dy, r in ((-0.14, 0.02, 0.13), (0.12, 0.03, 0.14), (0, -0.08, 0.16), (0, 0.08, 0.13)):
            cr.arc(x + dx * h, cy + dy * h, r * h, 0, 2 * math.pi)
            _fill(cr, P.WHITE)
        for r, dy in ((0.03, 0.28), (0.02, 0.36)):
            cr.arc(x - 0.18 * h, cy + dy * h, r * h, 0, 2 * math.pi)
            _fill(cr, P.WHITE)
        # A thought is no one standing there.
        self.face(thing, x, cy, 0.24 * h, photo=True)

    def _landmark(self, name, x, ground, h):
        cr = self.cr
        if name == "Great Wall":
            lw = 1.3 * h
            left = x - lw / 2
            _ellipse(cr, x - lw * 0.22, ground - 0.12 * h, lw * 0.36, 0.3 * h)
            _fill(cr, P.lighten(P.GRASS_DEEP, 0.1))
            _ellipse(cr, x + lw * 0.24, ground - 0.08 * h, lw * 0.34, 0.36 * h)
            _fill(cr, P.GRASS_DEEP)
            # The wall climbs the hills with battlements and two watchtowers.
            stone, edge = (0.78, 0.70, 0.58), (0.48, 0.40, 0.30)
            points = [(left, ground - 0.05 * h), (x - lw * 0.22, ground - 0.36 * h),
                      (x + lw * 0.02, ground - 0.2 * h), (x + lw * 0.24, ground - 0.42 * h),
                      (left + lw, ground - 0.12 * h)]
            cr.set_line_join(1)
            for (x1, y1), (x2, y2) in zip(points, points[1:]):
                cr.move_to(x1, y1)
                cr.line_to(x2, y2)
                cr.line_to(x2, y2 + 0.07 * h)
                cr.line_to(x1, y1 + 0.07 * h)
                cr.close_path()
                _fill_stroke(cr, stone, edge, 1.5)
                steps = max(3, int(math.hypot(x2 - x1, y2 - y1) / (0.06 * h)))
                for i in range(steps):
                    t = (i + 0.25) / steps
                    bx, by = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
                    cr.rectangle(bx - 0.012 * h, by - 0.035 * h, 0.024 * h, 0.035 * h)
                    _fill_stroke(cr, stone, edge, 1)
            for tx, ty in (points[1], points[3]):
                cr.rectangle(tx - 0.07 * h, ty - 0.16 * h, 0.14 * h, 0.2 * h)
                _fill_stroke(cr, stone, edge, 1.5)
                cr.rectangle(tx - 0.025 * h, ty - 0.1 * h, 0.05 * h, 0.06 * h)
                _fill(cr, edge)
            self.record("Great Wall", (left, ground - 0.58 * h, left + lw, ground), ["brown", "grey"])
            return
        if name == "bridge":
            bw = 0.7 * h
            stone, edge = (0.75, 0.72, 0.68), (0.45, 0.42, 0.4)
            top = ground - 0.34 * h
            cr.move_to(x - bw / 2, ground)
            cr.line_to(x - bw / 2, top)
            cr.line_to(x + bw / 2, top)
            cr.line_to(x + bw / 2, ground)
            cr.line_to(x + bw * 0.3, ground)
            cr.curve_to(x + bw * 0.3, ground - 0.24 * h, x - bw * 0.3, ground - 0.24 * h, x - bw * 0.3, ground)
            cr.close_path()
            _fill_stroke(cr, stone, edge, 2)
            cr.set_line_width(2)
            cr.set_source_rgb(*edge)
            for i in range(7):
                px = x - bw / 2 + (i + 0.5) * bw / 7
                cr.move_to(px, top)
                cr.line_to(px, top - 0.06 * h)
            cr.move_to(x - bw / 2, top - 0.06 * h)
            cr.line_to(x + bw / 2, top - 0.06 * h)
            cr.stroke()
            self.record("bridge", (x - bw / 2, top - 0.06 * h, x + bw / 2, ground), ["grey"])
            return
        lw = 0.7 * h  # lake
        _ellipse(cr, x, ground - 0.06 * h, lw / 2, 0.08 * h)
        _fill_stroke(cr, P.lighten(P.SKY, 0.2), P.SKY_DEEP, 2)
        self.record("lake", (x - lw / 2, ground - 0.14 * h, x + lw / 2, ground + 0.02 * h), ["blue"])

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
            self.record("table", (x - tw / 2, top - 0.04 * h, x + tw / 2, ground), ["brown"])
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
            self.record("chair", (x - sw / 2 - 0.02 * h, seat - 0.3 * h, x + sw / 2 + 0.02 * h, ground), ["brown"])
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
        self.record("bed", (x - bw / 2, ground - 0.36 * h, x + bw / 2, ground), ["blue"])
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
                if thing in self.cast:
                    # Someone in bed: lying under the blanket, the face on the pillow.
                    self.face(thing, x - 0.2 * h, top - 0.07 * h, 0.2 * h)
                    self.drawn[-1]["figure"] = True
                else:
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
        self.face(thing, x, ground - 0.28 * h, 0.18 * h)
        _emoji(self.cr, container, x, ground - 0.15 * h, 0.3 * h)
        self.record(container, (x - 0.15 * h, ground - 0.3 * h, x + 0.15 * h, ground), drawn_colours(container))

    def _behind(self, pair, x, ground, h):
        front, hidden = pair
        self.figure(hidden, x + 0.08 * h, ground - 0.05 * h, 0.36 * h)
        self.figure(front, x - 0.06 * h, ground, 0.24 * h)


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


def draw_scene(cr, x, y, w, h, scene, cast, frame=P.SKY_DEEP, reserve=0):
    """Draws the scene in the rectangle, clipped to a rounded frame.

    reserve keeps that many rows at the top for the page's speech bubbles: the backdrop fills
    the whole rectangle, its things are sized to and placed in the rows below.

    Returns what it drew, one entry per thing (see scene_facts): kind, box in the caller's
    coordinates, main colours, drawing order and, where they apply, figure, time, holder, age.
    """
    cr.save()
    draw.rounded_rect(cr, x, y, w, h, 18)
    cr.clip()
    cr.translate(x, y)
    ground = PLACES[scene["place"]](cr, w, h)
    full, top, h = h, reserve, h - reserve
    row = _Row(cr, h, cast, scene["place"])
    # The backdrop's own parts that sentences name: the river, the road, the room and its wall.
    if scene["place"] == "water":
        row.record("river", (0, full * 0.5, w, full * 0.82), ["blue"], backdrop=True)
    elif scene["place"] == "street":
        row.record("street", (0, full * 0.7, w, full), ["grey"], backdrop=True)
    elif scene["place"] not in OUTDOOR:
        row.record(scene["place"], (0, 0, w, full), backdrop=True)
        row.record("wall", (0, 0, w, full * 0.68), backdrop=True)
    if scene["place"] == "water":
        row.float_line = full * 0.74
    sky = scene.get("sky", [])
    for i, thing in enumerate(sky):
        size = min(0.2 * h, w / (len(sky) + 1) * 0.95)
        sx = w * (i + 0.5) / len(sky)
        sy = top + h * (0.16 + 0.16 * (i % 2) + 0.04 * ((i * 5) % 3))
        if isinstance(thing, dict):
            row.face(thing, sx, sy, size)
            continue
        angle = (-0.25 + 0.5 * ((i * 7) % 5) / 4.0) if thing == "🪁" else 0.0
        _emoji(cr, thing, sx, sy, size, angle)
        row.record(thing, (sx - size / 2, sy - size / 2, sx + size / 2, sy + size / 2), drawn_colours(thing))
    wall = scene.get("wall", [])
    if wall:
        xs, k = _layout_row(row, wall, w * 0.9)
        for thing, tx in zip(wall, xs):
            tx += w * 0.05
            kind = next(iter(thing)) if isinstance(thing, dict) else None
            # Hung in the middle of the wall left free above the row's heads.
            centre = top + h * 0.3 if not top else (top + full * WALL_BOTTOM) / 2.0
            if kind == "photo":
                row._photo(thing["photo"], tx, 0, h * k, centre=centre)
            elif kind == "board":
                row._board(thing["board"], tx, 0, h * k, centre=centre)
            else:
                row.face(thing, tx, centre, 0.26 * h * k)
    things = scene.get("row", [])
    if things:
        xs, k = _layout_row(row, things, w - 16)
        for thing, tx in zip(things, xs):
            row.draw(thing, tx + 8, ground, k)
    cr.restore()
    cr.save()
    draw.rounded_rect(cr, x, y, w, full, 18)
    cr.set_line_width(4)
    cr.set_source_rgb(*frame)
    cr.stroke()
    cr.restore()
    for entry in row.drawn:
        b = entry["box"]
        entry["box"] = [round(b[0] + x, 1), round(b[1] + y, 1), round(b[2] + x, 1), round(b[3] + y, 1)]
    return row.drawn
