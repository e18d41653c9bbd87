"""The figures of the word pictures: emoji, compositions of emoji and drawn parts, drawn scenes.

Each figure is drawn on a transparent canvas of the word picture's size, centred on
(cx, cy) inside a disc of radius r, and never uses the ground's colour: two words with
the same figure then count as the same picture whatever ground they stand on.

A figure is given by the picture table (resources/series/pictures.json); an object's
first key names the figure, the other keys are its options:
    "🍎"                              one emoji
    {"pair": [a, b]}                 two emoji side by side
    {"trio": [a, b, c]}              three emoji
    {"row": [a, ...]}                emoji standing in a row, close together
    {"badge": [a, b]}                a big emoji with a small one in a round badge
    {"room": a}                      an emoji inside a house frame
    {"box": a}                       emoji standing in an open case
    {"clock": [h, m], "badge": b}    a clock face, optionally with a badge
    {"week": [days], "arrow": d}     a week strip with days 1..7 marked, an arrow "back"/"next"
    {"month": n}                     the year's twelve months with month n marked
    {"days": n}                      yesterday, today, tomorrow pages with page n (0..2) marked
    {"colour": "#rrggbb"}            a paint blob of that colour
    {"place": where, "thing": a}     a crate with a thing in, on, under, ... it
    {"road": "left"|"right"|"straight"|"crossing"}
    {"compare": [a, b], "mark": i}   a small and a big emoji, the i-th ringed
    {"podium": n}                    a three-step podium with step n marked
    {"past": a, "turn": deg}         an action beside yesterday's calendar leaf, tipped over by deg
    {"think": a}                     a thought bubble holding an emoji
    {"arrow": [a, b]}                one emoji turning into another
    {"cover": text, "tone": t}       a book with a label on its cover
    {"board": text}                  a blackboard with chalk writing
    {"timetable": true}              a grid of lessons
    {"mound": a, "tone": "grass"}    a mound of soil (or grass) with an emoji on it; "seeds": true
    {"drawn": name}                  a drawn object: eraser, sharpener, wall, floor, fan, fridge, fork,
                                     skirt, jacket, sweater, pipa, bottle, thermometer, knife, sugar,
                                     classroom, lawn, stop sign, shelves
    {"balance": [heavy, light]}      a balance tipped down under the heavy emoji
    {"table": a}                     a table with an emoji on it; "desk": true draws a desk; "who": b
                                     someone busy at the table beside it
    {"lake": a}                      a lake with an emoji on the water
    {"stamp": a}                     a postage stamp; "postcard": true draws a postcard with it
    {"distance": "near"|"far", "pair": [a, b]}
    {"kin": "uncle"|"aunt"|"cousin"} a small family tree with that relative ringed
    {"stretch": a, "x": k}           an emoji squeezed (k < 1) or stretched sideways beside a plain one
    {"height": "tall"|"short"}       two drawn children beside a ruler, the one the word names starred
    {"build": "thin"|"fat"}          a thin and a round child, one starred
    {"ropes": "long"|"short"}        a long and a short rope, one starred
    {"point": a, "at": [dx, dy], "ring": k}   an emoji with one part ringed and pointed at
    {"body_part": "head"}            a drawn child with its head ringed
    {"speak": a, "say": text}        someone saying a short text in a speech bubble
    {"carry": a, "prop": b}          a person holding what their job carries; "tray": [..] a tray
    {"pain": a}                      an aching face with zigzags of pain about its head
    {"marked_pair": [a, b], "mark": i}   two emoji of one size, the i-th ringed
    {"box_place": "in"|"on"}         a ball in an open box or on a closed one
    week "sun": true puts a sun over every marked day; days "badge": a adds a badge
"""

import math

import draw
import palette as P


class FigureError(Exception):
    pass


def _emoji(ctx, glyphs, x, y, size, check):
    check(glyphs)
    draw.emoji(ctx, glyphs, x, y, size)


def _disc(ctx, x, y, r, fill, edge=None, width=4):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    if edge is None:
        ctx.set_source_rgb(*fill)
        ctx.fill()
        return
    _fill_stroke(ctx, fill, edge, width)


def _ellipse(ctx, x, y, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(1.0, ry / float(rx))
    ctx.arc(0, 0, rx, 0, 2 * math.pi)
    ctx.restore()


def _fill_stroke(ctx, fill, edge, width):
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_line_width(width)
    ctx.set_source_rgb(*edge)
    ctx.stroke()


def _ring(ctx, x, y, r):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_line_width(7)
    ctx.set_source_rgb(*P.SUN_DEEP)
    ctx.stroke()


def _arrow(ctx, x, y, size, direction, color=P.CORAL_DEEP):
    draw.arrow(ctx, x, y, size, direction)
    _fill_stroke(ctx, color, P.WHITE, 3)


def _panel(ctx, x, y, w, h, r, face, edge, width=5):
    draw.rounded_rect(ctx, x, y, w, h, r)
    _fill_stroke(ctx, face, edge, width)


def pair(ctx, cx, cy, r, spec, check):
    a, b = spec["pair"]
    _emoji(ctx, a, cx - r * 0.45, cy, r * 0.85, check)
    _emoji(ctx, b, cx + r * 0.47, cy, r * 0.85, check)


def trio(ctx, cx, cy, r, spec, check):
    a, b, c = spec["trio"]
    _emoji(ctx, a, cx - r * 0.5, cy + r * 0.22, r * 0.7, check)
    _emoji(ctx, b, cx, cy - r * 0.32, r * 0.7, check)
    _emoji(ctx, c, cx + r * 0.5, cy + r * 0.22, r * 0.7, check)


def row(ctx, cx, cy, r, spec, check):
    items = spec["row"]
    step = r * 1.5 / max(1, len(items))
    for i, glyphs in enumerate(items):
        _emoji(ctx, glyphs, cx + (i - (len(items) - 1) / 2.0) * step, cy + r * 0.05, r * 0.9, check)


def badge(ctx, cx, cy, r, spec, check):
    a, b = spec["badge"]
    _emoji(ctx, a, cx - r * 0.12, cy - r * 0.08, r * 1.2, check)
    _small_badge(ctx, cx, cy, r, b, check)


def _small_badge(ctx, cx, cy, r, glyphs, check):
    bx, by = cx + r * 0.55, cy + r * 0.5
    _disc(ctx, bx, by, r * 0.34, P.WHITE, P.GREY, 3)
    _emoji(ctx, glyphs, bx, by, r * 0.48, check)


def room(ctx, cx, cy, r, spec, check):
    w, top, bottom = r * 1.3, cy - r * 0.25, cy + r * 0.72
    ctx.rectangle(cx - w / 2, top, w, bottom - top)
    _fill_stroke(ctx, P.CREAM, P.CORAL_DEEP, 6)
    ctx.move_to(cx - w / 2 - 18, top + 4)
    ctx.line_to(cx, cy - r * 0.88)
    ctx.line_to(cx + w / 2 + 18, top + 4)
    ctx.close_path()
    ctx.set_source_rgb(*P.CORAL)
    ctx.fill_preserve()
    ctx.set_line_join(1)
    ctx.stroke()
    _emoji(ctx, spec["room"], cx, (top + bottom) / 2 + 4, r * 0.8, check)


def box(ctx, cx, cy, r, spec, check):
    glyphs = spec["box"]
    _emoji(ctx, glyphs, cx - r * 0.2, cy - r * 0.25, r * 0.8, check)
    _emoji(ctx, glyphs, cx + r * 0.22, cy - r * 0.3, r * 0.8, check)
    _panel(ctx, cx - r * 0.78, cy + r * 0.02, r * 1.56, r * 0.62, 16, P.PLUM, P.PLUM_DEEP)
    ctx.move_to(cx + r * 0.5, cy + r * 0.02)
    ctx.line_to(cx + r * 0.5, cy + r * 0.64)
    ctx.set_line_width(4)
    ctx.set_source_rgb(*P.SUN)
    ctx.stroke()


def clock(ctx, cx, cy, r, spec, check):
    hours, minutes = spec["clock"]
    has_badge = "badge" in spec
    x, y, cr = (cx - r * 0.12, cy - r * 0.05, r * 0.72) if has_badge else (cx, cy, r * 0.8)
    _disc(ctx, x, y, cr, P.WHITE, P.SKY_DEEP, 9)
    ctx.set_source_rgb(*P.NAVY)
    for i in range(12):
        a = i * math.pi / 6
        ctx.arc(x + math.sin(a) * cr * 0.8, y - math.cos(a) * cr * 0.8, 5 if i % 3 == 0 else 3, 0, 2 * math.pi)
        ctx.fill()
    ctx.set_line_cap(1)
    for angle, length, width in (((hours % 12 + minutes / 60.0) * math.pi / 6, 0.5, 10),
                                 (minutes * math.pi / 30, 0.72, 6)):
        ctx.move_to(x, y)
        ctx.line_to(x + math.sin(angle) * cr * length, y - math.cos(angle) * cr * length)
        ctx.set_line_width(width)
        ctx.set_source_rgb(*P.NAVY)
        ctx.stroke()
    _disc(ctx, x, y, 8, P.CORAL)
    if has_badge:
        _small_badge(ctx, cx, cy, r, spec["badge"], check)


def _cells(ctx, x, y, w, h, count, columns, marked, labels, header):
    rows = (count + columns - 1) // columns
    _panel(ctx, x, y, w, h, 14, P.WHITE, P.GREY_DEEP, 4)
    draw.rounded_rect(ctx, x, y, w, h * 0.2, 14)
    ctx.set_source_rgb(*_HEADER_RED)
    ctx.fill()
    for ring_x in (x + w * 0.25, x + w * 0.75):
        _disc(ctx, ring_x, y + 2, 6, P.NAVY)
    if header:
        draw.text(ctx, header, x + w / 2, y + h * 0.1, h * 0.13, P.WHITE)
    gy, gh = y + h * 0.25, h * 0.72
    cw, ch = w / columns, gh / rows
    for i in range(count):
        col, row = i % columns, i // columns
        px, py = x + col * cw + 3, gy + row * ch + 2
        on = (i + 1) in marked
        draw.rounded_rect(ctx, px, py, cw - 6, ch - 5, 7)
        ctx.set_source_rgb(*(P.SUN if on else P.CREAM_DEEP))
        ctx.fill()
        if on:
            draw.rounded_rect(ctx, px, py, cw - 6, ch - 5, 7)
            ctx.set_line_width(4)
            ctx.set_source_rgb(*P.CORAL_DEEP)
            ctx.stroke()
        draw.text(ctx, labels[i], px + (cw - 6) / 2, py + (ch - 5) / 2, min(ch, cw) * 0.5,
                  P.NAVY if on else _OFF_INK, max_w=cw - 10)


_WEEK_LABELS = ["一", "二", "三", "四", "五", "六", "日"]
# Calendar headings and the dates not meant: dark enough for their texts to read.
_HEADER_RED = P.readable_face(P.CORAL, P.WHITE)
_OFF_INK = P.readable_ink(P.GREY_DEEP, P.CREAM_DEEP)


# Each day and month has its own colour, so the big page of one is never taken for another's.
# Twelve dark colours for white text, every two apart by a third of a channel or more.
_CALENDAR_COLOURS = [(0.90, 0.00, 0.00), (0.00, 0.35, 0.90), (0.00, 0.35, 0.00), (0.70, 0.00, 0.90),
                     (0.70, 0.35, 0.00), (0.70, 0.00, 0.35), (0.00, 0.35, 0.35), (0.00, 0.00, 0.35),
                     (0.35, 0.35, 0.00), (0.35, 0.00, 0.00), (0.35, 0.00, 0.90), (0.35, 0.35, 0.90)]
_DAY_COLOURS = _CALENDAR_COLOURS[:7]
_MONTH_COLOURS = _CALENDAR_COLOURS


def _big_page(ctx, cx, cy, w, h, label, face):
    """A large calendar page reading label, in its own colour."""
    face = P.readable_face(face, P.WHITE)
    _panel(ctx, cx - w / 2, cy - h / 2, w, h, 16, face, P.darken(face, 0.3), 5)
    draw.text(ctx, label, cx, cy, h * 0.42, P.WHITE, max_w=w * 0.9)


def week(ctx, cx, cy, r, spec, check):
    arrow = spec.get("arrow")
    if len(spec["week"]) == 1 and not arrow and not spec.get("sun"):
        # One day: the week strip above, the day's own big page below it.
        w, h = r * 1.5, r * 0.6
        day = spec["week"][0]
        _cells(ctx, cx - w / 2, cy - r * 0.82, w, h, 7, 7, {day}, _WEEK_LABELS, None)
        _big_page(ctx, cx, cy + r * 0.33, r * 1.3, r * 0.82, "星期" + _WEEK_LABELS[day - 1], _DAY_COLOURS[day - 1])
        return
    w, h = r * 1.6, r * 0.8
    x, y = cx - w / 2, cy - h / 2 - (r * 0.15 if arrow else 0)
    _cells(ctx, x, y, w, h, 7, 7, set(spec["week"]), _WEEK_LABELS, "星期")
    if spec.get("sun"):
        for d in spec["week"]:
            _emoji(ctx, "☀️", x + w * (d - 0.5) / 7.0, y - r * 0.12, w / 7.0 * 0.8, check)
    if arrow:
        _arrow(ctx, cx + (r * 0.5 if arrow == "next" else -r * 0.5), cy + r * 0.65, r * 0.55,
               "right" if arrow == "next" else "left")


def month(ctx, cx, cy, r, spec, check):
    # The year's twelve months, and over their lower rows the month's own big page.
    w, h = r * 1.55, r * 1.5
    n = spec["month"]
    _cells(ctx, cx - w / 2, cy - h / 2, w, h, 12, 4, {n}, [str(i) for i in range(1, 13)], "月")
    _big_page(ctx, cx, cy + r * 0.4, r * 1.3, r * 0.72, "%d月" % n, _MONTH_COLOURS[n - 1])


def days(ctx, cx, cy, r, spec, check):
    marked = spec["days"]
    for i in range(3):
        x = cx + (i - 1) * r * 0.66
        s = r * (0.62 if i == marked else 0.5)
        y = cy - r * 0.15
        _panel(ctx, x - s / 2, y - s / 2, s, s * 1.1, 10, P.WHITE if i == marked else P.CREAM_DEEP,
               P.CORAL_DEEP if i == marked else P.GREY, 5 if i == marked else 3)
        draw.rounded_rect(ctx, x - s / 2, y - s / 2, s, s * 0.28, 10)
        ctx.set_source_rgb(*(P.CORAL if i == marked else P.GREY))
        ctx.fill()
        draw.text(ctx, str(14 + i), x, y + s * 0.22, s * 0.45, P.NAVY if i == marked else _OFF_INK)
    if "badge" in spec:
        _small_badge(ctx, cx, cy + r * 0.05, r, spec["badge"], check)
    elif marked == 1:
        _ring(ctx, cx, cy - r * 0.1, r * 0.5)
    else:
        _arrow(ctx, cx, cy + r * 0.62, r * 0.5, "right" if marked == 2 else "left")


def colour(ctx, cx, cy, r, spec, check):
    value = spec["colour"].lstrip("#")
    rgb = tuple(int(value[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    light = sum(rgb) > 2.4
    if light:
        # Light paint shows on a dark card, never on the pale ground.
        _panel(ctx, cx - r * 0.85, cy - r * 0.75, r * 1.7, r * 1.5, 24, P.NAVY, P.darken(P.NAVY, 0.3), 4)
    ctx.save()
    ctx.translate(cx, cy)
    if light:
        ctx.scale(0.68, 0.68)
    ctx.new_path()
    for i in range(24):
        a = i * math.pi / 12
        k = 0.78 + 0.12 * math.sin(i * 2.3) + (0.1 if i % 4 == 0 else 0)
        ctx.line_to(math.cos(a) * r * k, math.sin(a) * r * k)
    ctx.close_path()
    _fill_stroke(ctx, rgb, P.darken(rgb, 0.25) if sum(rgb) > 0.3 else P.GREY_DEEP, 5)
    ctx.arc(-r * 0.3, -r * 0.32, r * 0.16, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    ctx.restore()


_PLACES = {
    # thing's (dx, dy) from the crate's centre, in crate widths; "behind" draws the thing first
    "in": (0.0, -0.5), "on": (0.0, -0.8), "under": (0.0, 0.95), "front": (0.0, 0.35),
    "beside": (1.05, 0.1), "above": (0.0, -1.45), "behind": (0.32, -0.62),
}


def _crate(ctx, x, y, s, open_top):
    _panel(ctx, x - s / 2, y - s / 2, s, s, 8, P.SUN_DEEP, P.darken(P.SUN_DEEP, 0.3))
    ctx.set_line_width(4)
    ctx.set_source_rgb(*P.darken(P.SUN_DEEP, 0.3))
    for k in (-0.17, 0.17):
        ctx.move_to(x - s / 2, y + s * k)
        ctx.line_to(x + s / 2, y + s * k)
    ctx.stroke()
    if open_top:
        ctx.rectangle(x - s / 2 + 6, y - s / 2 + 4, s - 12, s * 0.18)
        ctx.set_source_rgb(*P.darken(P.SUN_DEEP, 0.45))
        ctx.fill()


def place(ctx, cx, cy, r, spec, check):
    where, thing = spec["place"], spec.get("thing", "⚽")
    ball = r * 0.5
    if where == "between":
        s = r * 0.62
        _crate(ctx, cx - r * 0.6, cy + r * 0.2, s, False)
        _crate(ctx, cx + r * 0.6, cy + r * 0.2, s, False)
        _emoji(ctx, thing, cx, cy + r * 0.3, ball, check)
        return
    s = r * 0.8
    dx, dy = _PLACES[where]
    bx = cx - (r * 0.35 if where == "beside" else 0)
    by = cy + {"on": 0.3, "above": 0.45, "under": -0.25, "front": -0.05}.get(where, 0.1) * r
    tx, ty = bx + dx * s, by + dy * s
    if where == "behind":
        _emoji(ctx, thing, tx, ty, ball, check)
    if where == "under":
        # legs on the crate so the thing has room beneath
        ctx.set_source_rgb(*P.darken(P.SUN_DEEP, 0.3))
        for k in (-0.42, 0.34):
            ctx.rectangle(bx + s * k, by + s / 2 - 2, s * 0.08, s * 0.75)
        ctx.fill()
    _crate(ctx, bx, by, s, where == "in")
    if where == "in":
        # only the part above the crate's rim shows: the rest is inside
        ctx.save()
        ctx.rectangle(0, 0, cx * 2, by - s / 2 + s * 0.16)
        ctx.clip()
        _emoji(ctx, thing, tx, ty + ball * 0.1, ball, check)
        ctx.restore()
    elif where != "behind":
        _emoji(ctx, thing, tx, ty, ball if where != "front" else ball * 1.1, check)
    if where == "above":
        ctx.set_source_rgba(0.1, 0.14, 0.22, 0.25)
        ctx.save()
        ctx.translate(tx, by - s / 2 - 4)
        ctx.scale(1, 0.25)
        ctx.arc(0, 0, ball * 0.45, 0, 2 * math.pi)
        ctx.restore()
        ctx.fill()


def road(ctx, cx, cy, r, spec, check):
    kind = spec["road"]
    ctx.set_source_rgb(*P.GREY_DEEP)
    ctx.rectangle(cx - r * 0.3, cy - r * 0.8, r * 0.6, r * 1.6)
    ctx.fill()
    if kind == "crossing":
        ctx.rectangle(cx - r * 0.8, cy - r * 0.3, r * 1.6, r * 0.6)
        ctx.fill()
        ctx.set_source_rgb(*P.WHITE)
        for i in range(5):
            ctx.rectangle(cx - r * 0.27 + i * r * 0.12, cy - r * 0.45, r * 0.06, r * 0.13)
            ctx.rectangle(cx - r * 0.27 + i * r * 0.12, cy + r * 0.32, r * 0.06, r * 0.13)
        ctx.fill()
        return
    ctx.set_source_rgb(*P.WHITE)
    for i in range(4):
        ctx.rectangle(cx - 3, cy - r * 0.75 + i * r * 0.42, 6, r * 0.2)
    ctx.fill()
    ctx.set_line_width(r * 0.16)
    ctx.set_line_cap(1)
    ctx.set_source_rgb(*P.CORAL)
    ctx.move_to(cx, cy + r * 0.6)
    if kind == "straight":
        ctx.line_to(cx, cy - r * 0.2)
        ctx.stroke()
        _arrow(ctx, cx, cy - r * 0.38, r * 0.7, "up", P.CORAL)
        return
    side = -1 if kind == "left" else 1
    ctx.line_to(cx, cy)
    ctx.curve_to(cx, cy - r * 0.3, cx + side * r * 0.1, cy - r * 0.35, cx + side * r * 0.3, cy - r * 0.35)
    ctx.stroke()
    _arrow(ctx, cx + side * r * 0.45, cy - r * 0.35, r * 0.6, kind, P.CORAL)


def compare(ctx, cx, cy, r, spec, check):
    a, b = spec["compare"]
    mark = spec.get("mark")
    small, big = r * 0.55, r * 1.05
    sx, bx = cx - r * 0.55, cx + r * 0.32
    base = cy + r * 0.55
    _emoji(ctx, a, sx, base - small / 2, small, check)
    _emoji(ctx, b, bx, base - big / 2, big, check)
    if spec.get("sign"):
        # On a white card of its own: the picture is see-through around the animals.
        sx0, sy0 = cx - r * 0.12, cy - r * 0.55
        draw.rounded_rect(ctx, sx0 - r * 0.24, sy0 - r * 0.34, r * 0.48, r * 0.68, r * 0.12)
        _fill_stroke(ctx, P.WHITE, P.CORAL_DEEP, 3)
        draw.text(ctx, spec["sign"], sx0, sy0, r * 0.5, P.readable_ink(P.CORAL_DEEP, P.WHITE),
                  family=P.LATIN_FONT)
    if mark == 0:
        _ring(ctx, sx, base - small / 2, small * 0.62)
    elif mark == 1:
        _ring(ctx, bx, base - big / 2, big * 0.6)


def podium(ctx, cx, cy, r, spec, check):
    n = spec["podium"]
    steps = {2: (-1, 0.45), 1: (0, 0.75), 3: (1, 0.3)}
    w = r * 0.55
    base = cy + r * 0.7
    for place_, (col, height) in steps.items():
        x = cx + col * w - w / 2
        top = base - r * height
        on = place_ == n
        ctx.rectangle(x + 2, top, w - 4, base - top)
        ctx.set_source_rgb(*(P.SUN if on else P.GREY))
        ctx.fill()
        draw.text(ctx, str(place_), x + w / 2, top + (base - top) / 2, min(r * 0.3, (base - top) * 0.66), P.NAVY,
                  family=P.LATIN_FONT)
        if on:
            _emoji(ctx, "🏆", x + w / 2, top - r * 0.3, r * 0.5, check)


def think(ctx, cx, cy, r, spec, check):
    bx, by = cx + r * 0.12, cy - r * 0.15
    ctx.set_source_rgb(*P.WHITE)
    for dx, dy, rr in ((-0.35, 0.05, 0.42), (0.0, -0.2, 0.5), (0.38, 0.02, 0.42), (0.0, 0.25, 0.4)):
        ctx.arc(bx + dx * r, by + dy * r, rr * r, 0, 2 * math.pi)
        ctx.fill()
    for dx, dy, rr in ((-0.3, 0.42, 0.09), (-0.15, 0.33, 0.06)):
        _disc(ctx, cx + dx * r, cy + dy * r, rr * r, P.WHITE, P.GREY, 3)
    _emoji(ctx, spec["think"], bx, by, r * 0.78, check)
    if "who" in spec:
        _emoji(ctx, spec["who"], cx - r * 0.5, cy + r * 0.52, r * 0.6, check)


def arrow(ctx, cx, cy, r, spec, check):
    a, b = spec["arrow"]
    _emoji(ctx, a, cx - r * 0.58, cy + r * 0.15, r * 0.62, check)
    _emoji(ctx, b, cx + r * 0.45, cy - r * 0.05, r * 0.95, check)
    _arrow(ctx, cx - r * 0.12, cy + r * 0.25, r * 0.4, "right", P.GRASS_DEEP)


def cover(ctx, cx, cy, r, spec, check):
    face, edge = P.TONES[spec.get("tone", "sky")]
    w, h = r * 1.15, r * 1.5
    x, y = cx - w / 2, cy - h / 2
    ctx.rectangle(x + 10, y + 8, w, h)
    ctx.set_source_rgb(*P.CREAM_DEEP)
    ctx.fill()
    _panel(ctx, x, y, w, h, 10, face, edge)
    ctx.rectangle(x, y, w * 0.14, h)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    _panel(ctx, x + w * 0.24, y + h * 0.22, w * 0.68, h * 0.42, 8, P.WHITE, P.darken(edge, 0.1), 3)
    draw.text(ctx, spec["cover"], x + w * 0.58, y + h * 0.43, h * 0.26, P.NAVY, max_w=w * 0.62)
    if "badge" in spec:
        _emoji(ctx, spec["badge"], x + w * 0.58, y + h * 0.8, h * 0.22, check)


def board(ctx, cx, cy, r, spec, check):
    w, h = r * 1.55, r * 1.05
    _panel(ctx, cx - w / 2, cy - h / 2, w, h, 8, (0.176, 0.365, 0.290), (0.600, 0.400, 0.250), 10)
    draw.text(ctx, spec["board"], cx, cy - h * 0.05, h * 0.32, (0.96, 0.96, 0.92), max_w=w * 0.85,
              family=P.LATIN_FONT)
    ctx.rectangle(cx + w * 0.2, cy + h / 2 - 16, w * 0.14, 8)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill()


def timetable(ctx, cx, cy, r, spec, check):
    w, h = r * 1.3, r * 1.2
    x, y = cx - w / 2, cy - h / 2
    _panel(ctx, x, y, w, h, 10, P.WHITE, P.NAVY, 4)
    tones = (P.SKY, P.SUN, P.GRASS, P.CORAL, P.PLUM)
    cw, ch = w / 5, (h - 20) / 5
    for row in range(5):
        for col in range(5):
            ctx.rectangle(x + col * cw + 4, y + 14 + row * ch + 3, cw - 8, ch - 6)
            ctx.set_source_rgb(*(P.NAVY if row == 0 else P.lighten(tones[(row * 2 + col) % 5], 0.15)))
            ctx.fill()
    _emoji(ctx, "⏰", x + w - 4, y + 4, r * 0.36, check)


_SOIL = ((0.553, 0.376, 0.227), (0.400, 0.255, 0.145))


def mound(ctx, cx, cy, r, spec, check):
    brown, dark = (P.GRASS, P.GRASS_DEEP) if spec.get("tone") == "grass" else _SOIL
    ctx.move_to(cx - r * 0.8, cy + r * 0.55)
    ctx.curve_to(cx - r * 0.5, cy - r * 0.2, cx + r * 0.5, cy - r * 0.2, cx + r * 0.8, cy + r * 0.55)
    ctx.close_path()
    _fill_stroke(ctx, brown, dark, 5)
    for dx, dy in ((-0.45, 0.38), (0.1, 0.25), (0.5, 0.45), (-0.1, 0.5)):
        _disc(ctx, cx + dx * r, cy + dy * r, 5, dark)
    if spec.get("seeds"):
        for i, (dx, dy) in enumerate(((-0.3, 0.15), (0.0, 0.3), (0.3, 0.15))):
            _ellipse(ctx, cx + dx * r, cy + dy * r - 6, r * 0.13, r * 0.078, 0.5 - i * 0.5)
            _fill_stroke(ctx, P.SUN_DEEP, dark, 3)
    if spec.get("mound"):
        _emoji(ctx, spec["mound"], cx, cy - r * 0.25, r * 0.75, check)


FIGURES = {
    "pair": pair, "trio": trio, "row": row, "badge": badge, "room": room, "box": box, "clock": clock, "week": week,
    "month": month, "days": days, "colour": colour, "place": place, "road": road, "compare": compare,
    "podium": podium, "think": think, "arrow": arrow, "cover": cover, "board": board,
    "timetable": timetable, "mound": mound,
}


def kind_of(spec):
    """The figure a table entry asks for: "emoji", "card" or a key of FIGURES."""
    if isinstance(spec, str):
        return "emoji"
    if not isinstance(spec, dict):
        raise FigureError("must be an emoji or an object")
    if spec.get("card") is True:
        return "card"
    # The first key names the figure; the others are its options.
    first = next(iter(spec), None)
    if first not in FIGURES:
        raise FigureError("names no figure first (one of %s)" % ", ".join(sorted(FIGURES)))
    return first


def draw_figure(ctx, w, h, spec, check):
    """Draws a table entry's figure; check(glyphs) raises when the font lacks an emoji."""
    cx, cy = w / 2.0, h / 2.0
    r = min(w, h) / 2.0 - 8
    kind = kind_of(spec)
    if kind == "emoji":
        _emoji(ctx, spec, cx, cy, r * 1.35, check)
    else:
        FIGURES[kind](ctx, cx, cy, r, spec, check)


def _wood(ctx, x, y, w, h, r=6):
    _panel(ctx, x, y, w, h, r, (0.792, 0.580, 0.373), (0.545, 0.365, 0.212), 4)


def table(ctx, cx, cy, r, spec, check):
    top = cy + r * 0.15
    w = r * 1.7
    _wood(ctx, cx - w / 2, top, w, r * 0.16)
    for k in (-0.42, 0.38):
        _wood(ctx, cx + w * k, top + r * 0.16, r * 0.1, r * 0.55, 2)
    if spec.get("desk"):
        _wood(ctx, cx + w * 0.05, top + r * 0.16, w * 0.38, r * 0.3, 3)
        _disc(ctx, cx + w * 0.24, top + r * 0.31, 5, P.NAVY)
    if "who" in spec:
        # someone busy at it: what lies on the table left, the busy hand right, drops of effort
        _emoji(ctx, spec["table"], cx - r * 0.38, top - r * 0.36, r * 0.7, check)
        _emoji(ctx, spec["who"], cx + r * 0.4, top - r * 0.4, r * 0.75, check)
        _emoji(ctx, "💦", cx + r * 0.72, top - r * 0.95, r * 0.35, check)
    else:
        _emoji(ctx, spec["table"], cx, top - r * 0.36, r * 0.7, check)


def lake(ctx, cx, cy, r, spec, check):
    _ellipse(ctx, cx, cy + r * 0.25, r * 0.95, r * 0.43)
    _fill_stroke(ctx, P.SKY, P.GRASS_DEEP, 8)
    ctx.set_line_width(3)
    ctx.set_source_rgb(*P.WHITE)
    for dx, dy, half in ((-0.45, 0.3, 0.18), (0.35, 0.4, 0.22), (-0.1, 0.5, 0.15)):
        ctx.move_to(cx + (dx - half) * r, cy + dy * r)
        ctx.line_to(cx + (dx + half) * r, cy + dy * r)
    ctx.stroke()
    for dx in (-0.85, -0.7, 0.78):
        ctx.move_to(cx + dx * r, cy + r * 0.2)
        ctx.line_to(cx + dx * r + 4, cy - r * 0.25)
        ctx.set_line_width(5)
        ctx.set_source_rgb(*P.GRASS_DEEP)
        ctx.stroke()
    _emoji(ctx, spec["lake"], cx + r * 0.1, cy + r * 0.05, r * 0.55, check)


def stamp(ctx, cx, cy, r, spec, check):
    if spec.get("postcard"):
        x, y, w, h = cx - r * 0.8, cy - r * 0.52, r * 1.6, r * 1.05
        _panel(ctx, x, y, w, h, 6, P.WHITE, P.GREY_DEEP, 3)
        ctx.set_line_width(3)
        ctx.set_source_rgb(*P.GREY)
        ctx.move_to(cx, y + 14)
        ctx.line_to(cx, y + h - 14)
        for i in range(3):
            ctx.move_to(cx + 12, y + h * (0.55 + i * 0.14))
            ctx.line_to(x + w - 14, y + h * (0.55 + i * 0.14))
            ctx.move_to(x + 14, y + h * (0.3 + i * 0.18))
            ctx.line_to(cx - 14, y + h * (0.3 + i * 0.18))
        ctx.stroke()
        sx, sy, s = x + w - r * 0.42, y + r * 0.34, r * 0.5
    else:
        sx, sy, s = cx, cy, r * 1.15
        # a second stamp behind, slightly turned, so it reads as a collection
        ctx.save()
        ctx.translate(cx - r * 0.25, cy - r * 0.12)
        ctx.rotate(-0.25)
        _stamp_edge(ctx, 0, 0, s * 0.8, P.lighten(P.SKY, 0.4))
        ctx.restore()
        sx, sy = cx + r * 0.15, cy + r * 0.08
    _stamp_edge(ctx, sx, sy, s, P.WHITE)
    _emoji(ctx, spec["stamp"], sx, sy, s * 0.62, check)


def _stamp_edge(ctx, x, y, s, fill):
    w, h = s * 0.8, s
    ctx.rectangle(x - w / 2, y - h / 2, w, h)
    ctx.set_source_rgb(*fill)
    ctx.fill()
    ctx.set_source_rgb(*P.CREAM_DEEP)
    n = 7
    for i in range(n + 1):
        for px, py in ((x - w / 2 + w * i / n, y - h / 2), (x - w / 2 + w * i / n, y + h / 2),
                       (x - w / 2, y - h / 2 + h * i / n), (x + w / 2, y - h / 2 + h * i / n)):
            ctx.arc(px, py, s * 0.035, 0, 2 * math.pi)
            ctx.fill()
    ctx.rectangle(x - w / 2 + s * 0.08, y - h / 2 + s * 0.08, w - s * 0.16, h - s * 0.16)
    ctx.set_line_width(2)
    ctx.set_source_rgb(*P.CORAL)
    ctx.stroke()


def distance(ctx, cx, cy, r, spec, check):
    a, b = spec["pair"]
    far = spec["distance"] == "far"
    ax, bx = (cx - r * 0.75, cx + r * 0.75) if far else (cx - r * 0.3, cx + r * 0.3)
    y = cy + r * 0.1
    ctx.set_line_width(5)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.set_dash([10, 8])
    ctx.move_to(ax, y + r * 0.45)
    ctx.line_to(bx, y + r * 0.45)
    ctx.stroke()
    ctx.set_dash([])
    for x in (ax, bx):
        ctx.move_to(x, y + r * 0.33)
        ctx.line_to(x, y + r * 0.57)
    ctx.stroke()
    size = r * (0.42 if far else 0.55)
    _emoji(ctx, a, ax, y, size, check)
    _emoji(ctx, b, bx, y, size, check)


_KIN = {"uncle": "🧔", "aunt": "👩‍🦰", "cousin": "🧔"}


def kin(ctx, cx, cy, r, spec, check):
    who = spec["kin"]
    nodes = {"top": (cx, cy - r * 0.62), "mum": (cx - r * 0.45, cy - r * 0.05),
             "side": (cx + r * 0.45, cy - r * 0.05), "me": (cx - r * 0.45, cy + r * 0.55),
             "cousin": (cx + r * 0.45, cy + r * 0.55)}
    ctx.set_line_width(5)
    ctx.set_source_rgb(*P.GRASS_DEEP)
    for a, b in (("top", "mum"), ("top", "side"), ("mum", "me"), ("side", "cousin")):
        ctx.move_to(*nodes[a])
        ctx.line_to(*nodes[b])
    ctx.stroke()
    glyphs = {"top": "👴", "mum": "👩", "side": _KIN[who], "me": "🧒", "cousin": "👧"}
    marked = "cousin" if who == "cousin" else "side"
    for name, (x, y) in nodes.items():
        _disc(ctx, x, y, r * 0.27, P.WHITE, P.GRASS_DEEP, 3)
        _emoji(ctx, glyphs[name], x, y, r * 0.38, check)
    _ring(ctx, nodes[marked][0], nodes[marked][1], r * 0.31)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    draw.star(ctx, nodes["me"][0] - r * 0.28, nodes["me"][1] - r * 0.22, 10, 4)
    ctx.fill()


def stretch(ctx, cx, cy, r, spec, check):
    k = float(spec.get("x", 0.5))
    _emoji(ctx, spec["stretch"], cx - r * 0.45, cy, r * 0.95, check)
    ctx.save()
    ctx.translate(cx + r * 0.42, cy)
    ctx.scale(k, 1.0)
    _emoji(ctx, spec["stretch"], 0, 0, r * 0.95, check)
    ctx.restore()
    _ring(ctx, cx + r * 0.42, cy, r * 0.52)


def drawn(ctx, cx, cy, r, spec, check):
    _DRAWN[spec["drawn"]](ctx, cx, cy, r)


def _eraser(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.35)
    w, h = r * 1.2, r * 0.55
    _panel(ctx, -w / 2, -h / 2, w * 0.55, h, 10, (0.957, 0.561, 0.694), P.CORAL_DEEP)
    _panel(ctx, -w / 2 + w * 0.5, -h / 2, w * 0.5, h, 10, (0.302, 0.604, 0.918), P.SKY_DEEP)
    ctx.restore()
    ctx.set_source_rgb(*P.GREY_DEEP)
    for dx, dy in ((-0.6, 0.6), (-0.45, 0.7), (-0.7, 0.45), (0.5, 0.65)):
        ctx.arc(cx + dx * r, cy + dy * r, 5, 0, 2 * math.pi)
        ctx.fill()
    ctx.set_line_width(6)
    ctx.set_source_rgba(*P.NAVY, 0.35)
    ctx.move_to(cx - r * 0.6, cy - r * 0.5)
    ctx.curve_to(cx - r * 0.4, cy - r * 0.7, cx - r * 0.25, cy - r * 0.35, cx - r * 0.05, cy - r * 0.6)
    ctx.stroke()


def _sharpener(ctx, cx, cy, r):
    w, h = r * 0.9, r * 0.75
    _panel(ctx, cx - w / 2 + r * 0.25, cy - h / 2, w, h, 12, P.SKY, P.SKY_DEEP)
    ctx.rectangle(cx + r * 0.25 - w * 0.35, cy - h * 0.18, w * 0.7, h * 0.1)
    ctx.set_source_rgb(*P.GREY)
    ctx.fill()
    _disc(ctx, cx - w / 2 + r * 0.25, cy, r * 0.12, P.NAVY)
    # the pencil going in, tip first
    ctx.save()
    ctx.translate(cx - r * 0.55, cy)
    ctx.rectangle(-r * 0.45, -r * 0.1, r * 0.55, r * 0.2)
    ctx.set_source_rgb(*P.SUN)
    ctx.fill()
    ctx.move_to(r * 0.1, -r * 0.1)
    ctx.line_to(r * 0.3, 0)
    ctx.line_to(r * 0.1, r * 0.1)
    ctx.close_path()
    ctx.set_source_rgb(*P.CREAM_DEEP)
    ctx.fill()
    ctx.restore()
    for i in range(3):
        ctx.arc(cx + r * (0.0 + i * 0.2), cy + h / 2 + r * 0.18, r * 0.07, math.pi, 2 * math.pi)
        ctx.set_source_rgb(*P.SUN_DEEP)
        ctx.fill()


def _wall(ctx, cx, cy, r):
    w, h = r * 1.45, r * 1.1
    x0, y0 = cx - w / 2, cy - h / 2
    rows, bw = 6, w / 4
    bh = h / rows
    for row in range(rows):
        shift = bw / 2 if row % 2 else 0
        for i in range(-1, 5):
            x = x0 + i * bw + shift
            left, right = max(x, x0), min(x + bw, x0 + w)
            if right - left < 4:
                continue
            ctx.rectangle(left + 2, y0 + row * bh + 2, right - left - 4, bh - 4)
            ctx.set_source_rgb(*(P.CORAL if (row + i) % 3 else P.CORAL_DEEP))
            ctx.fill()


def _floor(ctx, cx, cy, r):
    top, bottom = cy - r * 0.2, cy + r * 0.6
    ctx.move_to(cx - r * 0.5, top)
    ctx.line_to(cx + r * 0.5, top)
    ctx.line_to(cx + r * 0.8, bottom)
    ctx.line_to(cx - r * 0.8, bottom)
    ctx.close_path()
    ctx.set_source_rgb(0.792, 0.580, 0.373)
    ctx.fill()
    ctx.set_line_width(3)
    ctx.set_source_rgb(0.545, 0.365, 0.212)
    for i in range(7):
        k = -1 + i / 3.0
        ctx.move_to(cx + k * r * 0.5, top)
        ctx.line_to(cx + k * r * 0.8, bottom)
    ctx.stroke()
    ctx.rectangle(cx - r * 0.5, top - r * 0.45, r * 1.0, r * 0.45)
    ctx.set_source_rgb(*P.lighten(P.SKY, 0.5))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.move_to(cx - r * 0.3, bottom - r * 0.15)
    ctx.line_to(cx + r * 0.1, bottom - r * 0.45)
    ctx.line_to(cx + r * 0.25, bottom - r * 0.45)
    ctx.line_to(cx - r * 0.15, bottom - r * 0.15)
    ctx.fill()


def _fan(ctx, cx, cy, r):
    hx, hy = cx, cy - r * 0.2
    ctx.rectangle(cx - 6, hy, 12, r * 0.75)
    ctx.set_source_rgb(*P.GREY_DEEP)
    ctx.fill()
    ctx.save()
    ctx.translate(cx, cy + r * 0.6)
    ctx.scale(1, 0.3)
    ctx.arc(0, 0, r * 0.45, 0, 2 * math.pi)
    ctx.restore()
    ctx.fill()
    _disc(ctx, hx, hy, r * 0.62, P.lighten(P.SKY, 0.6), P.SKY_DEEP, 4)
    for i in range(3):
        a = i * 2 * math.pi / 3 + 0.3
        ctx.save()
        ctx.translate(hx, hy)
        ctx.rotate(a)
        ctx.move_to(0, 0)
        ctx.curve_to(r * 0.15, -r * 0.25, r * 0.5, -r * 0.2, r * 0.52, 0)
        ctx.curve_to(r * 0.45, r * 0.12, r * 0.15, r * 0.1, 0, 0)
        ctx.restore()
        ctx.set_source_rgb(*P.SKY_DEEP)
        ctx.fill()
    ctx.set_line_width(2)
    ctx.set_source_rgb(*P.GREY_DEEP)
    for k in (0.3, 0.45, 0.6):
        ctx.arc(hx, hy, r * k, 0, 2 * math.pi)
        ctx.stroke()
    _disc(ctx, hx, hy, r * 0.1, P.CORAL)


def _fridge(ctx, cx, cy, r):
    w, h = r * 0.95, r * 1.7
    x, y = cx - w / 2, cy - h / 2
    _panel(ctx, x, y, w, h, 16, P.WHITE, P.GREY_DEEP, 5)
    ctx.move_to(x, y + h * 0.36)
    ctx.line_to(x + w, y + h * 0.36)
    ctx.stroke()
    ctx.set_source_rgb(*P.GREY_DEEP)
    for hy0, hy1 in ((0.12, 0.28), (0.44, 0.66)):
        draw.rounded_rect(ctx, x + w * 0.12, y + h * hy0, 8, h * (hy1 - hy0), 4)
        ctx.fill()
    for dx, dy, c in ((0.55, 0.5, P.CORAL), (0.75, 0.62, P.SUN), (0.6, 0.75, P.GRASS)):
        _disc(ctx, x + w * dx, y + h * dy, 8, c)
    ctx.set_source_rgb(*P.SKY)
    draw.star(ctx, x + w * 0.65, y + h * 0.18, 14, 6)
    ctx.fill()


def _fork(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.35)
    ctx.set_source_rgb(*P.GREY_DEEP)
    draw.rounded_rect(ctx, -r * 0.08, -r * 0.05, r * 0.16, r * 0.95, r * 0.08)
    ctx.fill()
    draw.rounded_rect(ctx, -r * 0.3, -r * 0.3, r * 0.6, r * 0.3, r * 0.12)
    ctx.fill()
    for i in range(4):
        draw.rounded_rect(ctx, -r * 0.3 + i * r * 0.175, -r * 0.85, r * 0.1, r * 0.65, r * 0.05)
        ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.5)
    draw.rounded_rect(ctx, -r * 0.03, r * 0.05, r * 0.05, r * 0.7, r * 0.02)
    ctx.fill()
    ctx.restore()


def _garment(ctx, outline, face, edge):
    ctx.new_path()
    for i, (x, y) in enumerate(outline):
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.close_path()
    ctx.set_source_rgb(*face)
    ctx.fill_preserve()
    ctx.set_line_join(1)
    ctx.set_line_width(5)
    ctx.set_source_rgb(*edge)
    ctx.stroke()


def _skirt(ctx, cx, cy, r):
    r *= 0.8
    top, bottom = cy - r * 0.55, cy + r * 0.6
    _garment(ctx, [(cx - r * 0.42, top), (cx + r * 0.42, top), (cx + r * 0.85, bottom), (cx - r * 0.85, bottom)],
             P.PLUM, P.PLUM_DEEP)
    ctx.rectangle(cx - r * 0.42, top, r * 0.84, r * 0.16)
    ctx.set_source_rgb(*P.PLUM_DEEP)
    ctx.fill()
    ctx.set_line_width(3)
    for k in (-0.5, -0.2, 0.1, 0.4):
        ctx.move_to(cx + k * r * 0.8, top + r * 0.2)
        ctx.line_to(cx + k * r * 1.5, bottom - 4)
    ctx.stroke()


def _top(ctx, cx, cy, r, face, edge, long_sleeves):
    s = r
    body = [(cx - 0.45 * s, cy - 0.6 * s), (cx - 0.12 * s, cy - 0.6 * s), (cx, cy - 0.45 * s),
            (cx + 0.12 * s, cy - 0.6 * s), (cx + 0.45 * s, cy - 0.6 * s), (cx + 0.95 * s, cy + 0.25 * s),
            (cx + 0.72 * s, cy + 0.38 * s), (cx + 0.45 * s, cy - 0.05 * s), (cx + 0.45 * s, cy + 0.7 * s),
            (cx - 0.45 * s, cy + 0.7 * s), (cx - 0.45 * s, cy - 0.05 * s), (cx - 0.72 * s, cy + 0.38 * s),
            (cx - 0.95 * s, cy + 0.25 * s)]
    _garment(ctx, body, face, edge)


def _jacket(ctx, cx, cy, r):
    r *= 0.8
    _top(ctx, cx, cy, r, P.GRASS, P.GRASS_DEEP, True)
    ctx.set_line_width(5)
    ctx.set_source_rgb(*P.GREY_DEEP)
    ctx.move_to(cx, cy - r * 0.45)
    ctx.line_to(cx, cy + r * 0.7)
    ctx.stroke()
    ctx.rectangle(cx - r * 0.45, cy + r * 0.55, r * 0.9, r * 0.15)
    ctx.set_source_rgb(*P.GRASS_DEEP)
    ctx.fill()
    for dx in (-0.28, 0.28):
        ctx.rectangle(cx + dx * r - r * 0.1, cy + r * 0.2, r * 0.2, r * 0.04)
        ctx.fill()


def _sweater(ctx, cx, cy, r):
    r *= 0.8
    _top(ctx, cx, cy, r, P.CORAL, P.CORAL_DEEP, True)
    ctx.set_line_width(3)
    ctx.set_source_rgb(*P.WHITE)
    for row in range(3):
        y = cy - r * 0.15 + row * r * 0.22
        for i in range(5):
            x = cx - r * 0.36 + i * r * 0.18
            ctx.move_to(x - r * 0.06, y - r * 0.05)
            ctx.line_to(x, y + r * 0.04)
            ctx.line_to(x + r * 0.06, y - r * 0.05)
    ctx.stroke()
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.rectangle(cx - r * 0.45, cy + r * 0.58, r * 0.9, r * 0.12)
    ctx.fill()


def _pipa(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.5)
    body = (0.722, 0.412, 0.173)
    ctx.rectangle(-r * 0.07, -r * 0.95, r * 0.14, r * 0.7)
    ctx.set_source_rgb(*P.darken(body, 0.3))
    ctx.fill()
    ctx.move_to(0, -r * 0.35)
    ctx.curve_to(r * 0.55, -r * 0.2, r * 0.55, r * 0.75, 0, r * 0.75)
    ctx.curve_to(-r * 0.55, r * 0.75, -r * 0.55, -r * 0.2, 0, -r * 0.35)
    _fill_stroke(ctx, body, P.darken(body, 0.35), 4)
    for i in range(4):
        ctx.rectangle(-r * 0.2, -r * 0.9 + i * r * 0.06, -r * 0.08, r * 0.035)
        ctx.rectangle(r * 0.07, -r * 0.9 + i * r * 0.06, r * 0.08, r * 0.035)
    ctx.set_source_rgb(*P.darken(body, 0.45))
    ctx.fill()
    ctx.set_line_width(1.5)
    ctx.set_source_rgb(*P.CREAM)
    for k in (-0.045, -0.015, 0.015, 0.045):
        ctx.move_to(k * r, -r * 0.9)
        ctx.line_to(k * r * 2, r * 0.55)
    ctx.stroke()
    ctx.rectangle(-r * 0.18, r * 0.5, r * 0.36, r * 0.07)
    ctx.set_source_rgb(*P.darken(body, 0.45))
    ctx.fill()
    ctx.restore()


def _sugar(ctx, cx, cy, r):
    """A blue bowl heaped with white sugar cubes."""
    cube = r * 0.26
    for i, (dx, dy) in enumerate(((-1.5, 0.2), (-0.5, 0.2), (0.5, 0.2), (1.5, 0.2), (-1.0, -0.75), (0.0, -0.75),
                                   (1.0, -0.75), (-0.5, -1.7), (0.5, -1.7))):
        x, y = cx + dx * cube * 1.02 - cube / 2, cy - r * 0.05 + dy * cube
        draw.rounded_rect(ctx, x, y, cube, cube, cube * 0.12)
        _fill_stroke(ctx, P.WHITE, P.GREY_DEEP, 2)
        ctx.set_source_rgba(*P.GREY, 0.6)
        for sx, sy in ((0.3, 0.3), (0.65, 0.55), (0.4, 0.75)):
            ctx.arc(x + cube * sx, y + cube * sy, cube * 0.05, 0, 2 * math.pi)
            ctx.fill()
    ctx.move_to(cx - r * 0.78, cy + r * 0.2)
    ctx.curve_to(cx - r * 0.7, cy + r * 0.85, cx + r * 0.7, cy + r * 0.85, cx + r * 0.78, cy + r * 0.2)
    ctx.close_path()
    _fill_stroke(ctx, P.lighten(P.SKY, 0.2), P.SKY_DEEP, 4)


def _classroom(ctx, cx, cy, r):
    """A blackboard on the wall above two rows of desks."""
    draw.rounded_rect(ctx, cx - r * 0.7, cy - r * 0.8, r * 1.4, r * 0.62, r * 0.05)
    _fill_stroke(ctx, (0.16, 0.36, 0.27), (0.56, 0.37, 0.22), 5)
    draw.text(ctx, "ABC", cx, cy - r * 0.49, r * 0.26, (0.97, 0.97, 0.92), family=P.LATIN_FONT)
    for row, (y, w) in enumerate(((cy + r * 0.05, r * 0.34), (cy + r * 0.45, r * 0.4))):
        for i in (-1, 0, 1):
            x = cx + i * w * 1.35
            draw.rounded_rect(ctx, x - w / 2, y, w, r * 0.1, 3)
            _fill_stroke(ctx, (0.78, 0.56, 0.36), (0.56, 0.37, 0.22), 2)
            ctx.rectangle(x - w / 2 + 3, y + r * 0.1, 4, r * 0.18)
            ctx.rectangle(x + w / 2 - 7, y + r * 0.1, 4, r * 0.18)
            ctx.set_source_rgb(0.56, 0.37, 0.22)
            ctx.fill()


def _lawn(ctx, cx, cy, r):
    """A lawn: a green patch thick with blades of grass."""
    _ellipse(ctx, cx, cy + r * 0.35, r * 0.85, r * 0.32)
    _fill_stroke(ctx, P.GRASS, P.GRASS_DEEP, 3)
    for i in range(23):
        x = cx - r * 0.75 + i * r * 1.5 / 22
        base = cy + r * (0.45 - 0.12 * abs(math.sin(i * 1.7)))
        tall = r * (0.45 + 0.25 * abs(math.sin(i * 2.3)))
        lean = r * 0.08 * math.sin(i * 1.1)
        ctx.move_to(x - r * 0.035, base)
        ctx.curve_to(x, base - tall * 0.6, x + lean, base - tall * 0.8, x + lean * 1.5, base - tall)
        ctx.curve_to(x + lean, base - tall * 0.6, x + r * 0.035, base - tall * 0.3, x + r * 0.035, base)
        ctx.close_path()
        ctx.set_source_rgb(*(P.GRASS_DEEP if i % 2 else P.lighten(P.GRASS, 0.1)))
        ctx.fill()


def _stop_sign(ctx, cx, cy, r):
    """A red octagon on a post, reading 停 as a Chinese road's stop sign does."""
    ctx.rectangle(cx - r * 0.05, cy, r * 0.1, r * 0.9)
    ctx.set_source_rgb(*P.GREY_DEEP)
    ctx.fill()
    s = r * 0.62
    ctx.new_path()
    for i in range(8):
        a = math.pi / 8 + i * math.pi / 4
        ctx.line_to(cx + s * math.cos(a), cy - r * 0.2 + s * math.sin(a))
    ctx.close_path()
    _fill_stroke(ctx, (0.85, 0.1, 0.12), P.WHITE, r * 0.06)
    draw.text(ctx, "停", cx, cy - r * 0.2, r * 0.62, P.WHITE, family=P.CJK_FONT)


def _shelves(ctx, cx, cy, r):
    """Tall shelves full of books: a library."""
    spines = (P.CORAL, P.SKY, P.SUN, P.GRASS, P.PLUM, P.CORAL_DEEP, P.SKY_DEEP)
    left, width = cx - r * 0.72, r * 1.44
    draw.rounded_rect(ctx, left - 6, cy - r * 0.78, width + 12, r * 1.5, 6)
    _fill_stroke(ctx, (0.78, 0.56, 0.36), (0.56, 0.37, 0.22), 4)
    for shelf in range(3):
        top = cy - r * 0.7 + shelf * r * 0.47
        x, i = left + 2, shelf * 3
        while x < left + width - 8:
            bw = r * (0.09 + 0.03 * ((i * 5) % 3))
            bh = r * (0.32 + 0.05 * ((i * 3) % 3))
            ctx.rectangle(x, top + r * 0.4 - bh, bw, bh)
            _fill_stroke(ctx, spines[i % len(spines)], P.NAVY, 1.2)
            x += bw + 2
            i += 1
        ctx.rectangle(left, top + r * 0.4, width, r * 0.05)
        ctx.set_source_rgb(0.56, 0.37, 0.22)
        ctx.fill()


def balance(ctx, cx, cy, r, spec, check):
    """{"balance": [heavy, light]}: a balance tipped down under the heavy emoji."""
    heavy, light = spec["balance"]
    tilt = 0.32
    pivot_y = cy - r * 0.05
    ctx.move_to(cx, pivot_y)
    ctx.line_to(cx - r * 0.2, cy + r * 0.75)
    ctx.line_to(cx + r * 0.2, cy + r * 0.75)
    ctx.close_path()
    _fill_stroke(ctx, P.GREY, P.GREY_DEEP, 3)
    arm = r * 0.72
    # The heavy side (left) hangs low, the light side rides high.
    ends = [(cx - arm * math.cos(tilt), pivot_y + arm * math.sin(tilt)),
            (cx + arm * math.cos(tilt), pivot_y - arm * math.sin(tilt))]
    ctx.set_line_width(r * 0.06)
    ctx.set_line_cap(1)
    ctx.set_source_rgb(*P.GREY_DEEP)
    ctx.move_to(*ends[0])
    ctx.line_to(*ends[1])
    ctx.stroke()
    for (x, y), glyphs, size in ((ends[0], heavy, r * 0.62), (ends[1], light, r * 0.34)):
        ctx.move_to(x - r * 0.26, y)
        ctx.curve_to(x - r * 0.2, y + r * 0.14, x + r * 0.2, y + r * 0.14, x + r * 0.26, y)
        ctx.close_path()
        _fill_stroke(ctx, P.SUN, P.SUN_DEEP, 2)
        _emoji(ctx, glyphs, x, y - size * 0.45, size, check)
    _arrow(ctx, ends[0][0], ends[0][1] + r * 0.32, r * 0.3, "down")


_DRAWN = {"sugar": _sugar, "classroom": _classroom, "lawn": _lawn, "stop sign": _stop_sign, "shelves": _shelves,
          "eraser": _eraser, "sharpener": _sharpener, "wall": _wall, "floor": _floor, "fan": _fan,
          "fridge": _fridge, "fork": _fork, "skirt": _skirt, "jacket": _jacket, "sweater": _sweater,
          "pipa": _pipa}

FIGURES.update({"table": table, "lake": lake, "stamp": stamp, "distance": distance, "kin": kin,
                "stretch": stretch, "drawn": drawn, "balance": balance})


# Figures that tell apart words a child would otherwise mix up: pairs drawn side by side with
# the word's own half marked, roles by what they carry, past actions with yesterday's leaf.

_SKIN = (0.992, 0.835, 0.690)
_SKIN_EDGE = (0.800, 0.580, 0.420)
_HAIR = (0.361, 0.231, 0.141)


def _child(ctx, x, foot, height, girth, shirt, long_hair=False):
    """A drawn child standing on the line foot, height pixels tall; girth widens the body."""
    head = height * 0.2
    hy = foot - height + head
    body_top, body_bottom = hy + head * 0.95, foot - height * 0.36
    half = height * 0.1 * girth
    ctx.set_line_cap(1)
    ctx.set_line_width(max(5.0, height * 0.06))
    ctx.set_source_rgb(*P.NAVY)
    for k in (-0.45, 0.45):
        ctx.move_to(x + half * k, body_bottom - 2)
        ctx.line_to(x + half * k * 1.1, foot - 3)
    ctx.stroke()
    ctx.set_line_width(max(4.0, height * 0.05))
    ctx.set_source_rgb(*_SKIN_EDGE)
    for side in (-1, 1):
        ctx.move_to(x + side * half * 0.9, body_top + height * 0.06)
        ctx.line_to(x + side * (half + height * 0.09), body_top + height * 0.3)
    ctx.stroke()
    draw.rounded_rect(ctx, x - half, body_top, 2 * half, body_bottom - body_top,
                      min(half, height * (0.08 if girth <= 1.5 else 0.2)))
    _fill_stroke(ctx, shirt, P.darken(shirt, 0.3), 3)
    if long_hair:
        draw.rounded_rect(ctx, x - head * 1.05, hy - head * 0.6, head * 2.1, head * 1.9, head * 0.8)
        ctx.set_source_rgb(*_HAIR)
        ctx.fill()
    _disc(ctx, x, hy, head, _SKIN, _SKIN_EDGE, 3)
    ctx.arc(x, hy - head * 0.15, head * 1.02, math.pi * 1.05, math.pi * 1.95)
    ctx.close_path()
    ctx.set_source_rgb(*_HAIR)
    ctx.fill()
    for k in (-0.38, 0.38):
        _disc(ctx, x + head * k, hy + head * 0.12, max(2.0, head * 0.11), P.NAVY)
    ctx.arc(x, hy + head * 0.3, head * 0.35, 0.2 * math.pi, 0.8 * math.pi)
    ctx.set_line_width(max(2.0, head * 0.1))
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.stroke()
    return hy, head


def _star_mark(ctx, x, y, size):
    draw.star(ctx, x, y, size, size * 0.45)
    _fill_stroke(ctx, P.SUN, P.SUN_DEEP, 3)


def _ground_line(ctx, x0, x1, y):
    ctx.set_line_cap(1)
    ctx.set_line_width(6)
    ctx.set_source_rgb(*P.GRASS_DEEP)
    ctx.move_to(x0, y)
    ctx.line_to(x1, y)
    ctx.stroke()


def height(ctx, cx, cy, r, spec, check):
    """Two children beside a ruler; "height": "tall" or "short" marks the one the word names."""
    foot = cy + r * 0.78
    _ground_line(ctx, cx - r * 0.85, cx + r * 0.85, foot)
    rx, top = cx - r * 0.05, foot - r * 1.5
    ctx.rectangle(rx - r * 0.09, top, r * 0.18, foot - top)
    _fill_stroke(ctx, P.SUN, P.SUN_DEEP, 3)
    ctx.set_line_width(3)
    ctx.set_source_rgb(*P.NAVY)
    for i in range(1, 12):
        y = foot - (foot - top) * i / 12.0
        ctx.move_to(rx - r * 0.09, y)
        ctx.line_to(rx - r * (0.0 if i % 2 == 0 else 0.04), y)
    ctx.stroke()
    tall = spec["height"] == "tall"
    # The child the word names stands out; the other is a pale outline of comparison.
    ctx.push_group()
    tall_hy, tall_head = _child(ctx, cx - r * 0.48, foot, r * 1.42, 1.0, P.SKY)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(1.0 if tall else 0.22)
    ctx.push_group()
    short_hy, short_head = _child(ctx, cx + r * 0.45, foot, r * 0.82, 1.0, P.CORAL)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.22 if tall else 1.0)
    x, hy, head = (cx - r * 0.48, tall_hy, tall_head) if tall else (cx + r * 0.45, short_hy, short_head)
    ctx.set_dash([8, 6])
    ctx.set_line_width(4)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.move_to(x, hy - head)
    ctx.line_to(rx, hy - head)
    ctx.stroke()
    ctx.set_dash([])
    _star_mark(ctx, x + (r * 0.3 if tall else r * 0.32), hy - head * 1.1, r * 0.13)


def build(ctx, cx, cy, r, spec, check):
    """A thin child beside a round one; "build": "thin" or "fat" marks the one the word names."""
    foot = cy + r * 0.75
    _ground_line(ctx, cx - r * 0.85, cx + r * 0.85, foot)
    thin_x, fat_x = cx - r * 0.42, cx + r * 0.38
    _child(ctx, thin_x, foot, r * 1.2, 0.35, P.GRASS)
    hy, head = _child(ctx, fat_x, foot, r * 1.2, 3.4, P.PLUM)
    x = thin_x if spec["build"] == "thin" else fat_x
    _star_mark(ctx, x, foot - r * 1.35, r * 0.14)


def _rope(ctx, x0, x1, y, colour):
    ctx.set_line_cap(1)
    ctx.move_to(x0, y)
    n = max(2, int((x1 - x0) / 22))
    for i in range(1, n + 1):
        x = x0 + (x1 - x0) * i / n
        ctx.line_to(x, y + (5 if i % 2 else -5))
    ctx.set_line_width(16)
    ctx.set_source_rgb(*P.darken(colour, 0.35))
    ctx.stroke_preserve()
    ctx.set_line_width(10)
    ctx.set_source_rgb(*colour)
    ctx.stroke()
    for x in (x0, x1):
        _disc(ctx, x, y, 11, P.darken(colour, 0.35))


def ropes(ctx, cx, cy, r, spec, check):
    """A long and a short rope, one above the other; "ropes": "long" or "short" marks one."""
    x0 = cx - r * 0.85
    _rope(ctx, x0, cx + r * 0.85, cy - r * 0.3, P.CORAL)
    _rope(ctx, x0, cx - r * 0.15, cy + r * 0.35, P.SKY_DEEP)
    if spec["ropes"] == "long":
        _star_mark(ctx, cx + r * 0.62, cy - r * 0.66, r * 0.14)
    else:
        _star_mark(ctx, cx + r * 0.12, cy + r * 0.35, r * 0.14)


def point(ctx, cx, cy, r, spec, check):
    """An emoji with a ring round one part of it and an arrow at the ring: "at" [dx, dy] in r."""
    _emoji(ctx, spec["point"], cx - r * 0.1, cy + r * 0.08, r * 1.25, check)
    dx, dy = spec.get("at", [0, 0])
    rr = spec.get("ring", 0.3) * r
    x, y = cx - r * 0.1 + dx * r, cy + r * 0.08 + dy * r
    ctx.arc(x, y, rr, 0, 2 * math.pi)
    ctx.set_line_width(8)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.stroke()
    _arrow(ctx, x + rr + r * 0.28, y - r * 0.02, r * 0.42, "left")


def body_part(ctx, cx, cy, r, spec, check):
    """A drawn child with one part ringed ("part": "head")."""
    foot = cy + r * 0.85
    hy, head = _child(ctx, cx - r * 0.1, foot, r * 1.6, 1.1, P.SKY)
    ctx.arc(cx - r * 0.1, hy - head * 0.1, head * 1.45, 0, 2 * math.pi)
    ctx.set_line_width(8)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.stroke()
    _arrow(ctx, cx - r * 0.1 + head * 1.45 + r * 0.3, hy, r * 0.42, "left")


def _bubble(ctx, x, y, w, h, tail_x, tail_y, text):
    draw.rounded_rect(ctx, x, y, w, h, h * 0.4)
    ctx.move_to(x + w * 0.22, y + h - 2)
    ctx.line_to(tail_x, tail_y)
    ctx.line_to(x + w * 0.45, y + h - 2)
    ctx.close_path()
    _fill_stroke(ctx, P.WHITE, P.NAVY, 4)
    draw.rounded_rect(ctx, x + 3, y + 3, w - 6, h - 8, h * 0.35)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill()
    draw.text(ctx, text, x + w / 2.0, y + h * 0.47, h * 0.55, P.NAVY, family=P.LATIN_FONT, max_w=w * 0.85)


def speak(ctx, cx, cy, r, spec, check):
    """Someone saying a word of their own: the emoji with a speech bubble holding "say"."""
    _emoji(ctx, spec["speak"], cx - r * 0.3, cy + r * 0.28, r * 1.05, check)
    _bubble(ctx, cx - r * 0.05, cy - r * 0.9, r * 0.9, r * 0.5, cx - r * 0.05, cy - r * 0.2, spec["say"])


def carry(ctx, cx, cy, r, spec, check):
    """A person with what their job makes them carry, drawn big in front: "prop" or a "tray"."""
    _emoji(ctx, spec["carry"], cx - r * 0.3, cy - r * 0.15, r * 1.05, check)
    if "tray" in spec:
        x, y, w, h = cx - r * 0.25, cy + r * 0.32, r * 1.05, r * 0.2
        _ellipse(ctx, x + w / 2, y + h * 0.6, w * 0.55, h * 0.7)
        _fill_stroke(ctx, P.lighten(P.GREY, 0.5), P.GREY_DEEP, 4)
        items = spec["tray"]
        for i, glyphs in enumerate(items):
            _emoji(ctx, glyphs, x + w * (i + 0.5) / len(items), y - r * 0.1, r * 0.36, check)
    else:
        _emoji(ctx, spec["prop"], cx + r * 0.42, cy + r * 0.38, r * 0.8, check)


def leaf(ctx, x, y, w, h):
    """Yesterday's calendar leaf: a page headed "昨天" with a date and a back arrow."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(-0.08)
    _panel(ctx, -w / 2, -h / 2, w, h, 10, P.WHITE, P.CORAL_DEEP, 5)
    draw.rounded_rect(ctx, -w / 2, -h / 2, w, h * 0.32, 10)
    ctx.set_source_rgb(*P.darken(P.CORAL_DEEP, 0.25))
    ctx.fill()
    for k in (-0.25, 0.25):
        _disc(ctx, w * k, -h / 2, 5, P.NAVY)
    draw.text(ctx, "昨天", 0, -h / 2 + h * 0.165, h * 0.19, P.WHITE, max_w=w * 0.8)
    draw.text(ctx, "14", 0, h * 0.18, h * 0.42, P.NAVY, family=P.LATIN_FONT)
    ctx.restore()


def past(ctx, cx, cy, r, spec, check):
    """An action with yesterday's calendar leaf beside it; "turn" tips the action over (degrees)."""
    turn = spec.get("turn", 0)
    ax, ay = cx - r * 0.28, cy + r * 0.12
    if turn:
        ctx.save()
        ctx.translate(ax, ay)
        ctx.rotate(math.radians(turn))
        _emoji(ctx, spec["past"], 0, 0, r * 1.05, check)
        ctx.restore()
        _emoji(ctx, "💫", ax - r * 0.35, ay - r * 0.45, r * 0.4, check)
        _ground_line(ctx, cx - r * 0.85, cx + r * 0.3, ay + r * 0.48)
    else:
        _emoji(ctx, spec["past"], ax, ay, r * 1.05, check)
    leaf(ctx, cx + r * 0.55, cy - r * 0.42, r * 0.62, r * 0.66)


def _bottle(ctx, cx, cy, r):
    w, h = r * 0.62, r * 1.3
    x, y = cx - w / 2, cy - h / 2 + r * 0.12
    draw.rounded_rect(ctx, x + w * 0.3, y - r * 0.22, w * 0.4, r * 0.22, 5)
    _fill_stroke(ctx, P.SKY_DEEP, P.NAVY, 4)
    draw.rounded_rect(ctx, x, y, w, h, w * 0.3)
    _fill_stroke(ctx, P.lighten(P.SKY, 0.75), P.SKY_DEEP, 5)
    ctx.save()
    draw.rounded_rect(ctx, x, y, w, h, w * 0.3)
    ctx.clip()
    ctx.rectangle(x, y + h * 0.35, w, h)
    ctx.set_source_rgba(*P.SKY, 0.85)
    ctx.fill()
    ctx.restore()
    ctx.rectangle(x + 3, y + h * 0.5, w - 6, h * 0.2)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill()
    ctx.set_source_rgb(*P.GRASS_DEEP)
    draw.star(ctx, cx, y + h * 0.6, w * 0.14, w * 0.06)
    ctx.fill()
    draw.rounded_rect(ctx, x + w * 0.14, y + h * 0.08, w * 0.1, h * 0.3, w * 0.05)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def _thermometer(ctx, cx, cy, r):
    x, top, bottom = cx - r * 0.25, cy - r * 0.8, cy + r * 0.45
    draw.rounded_rect(ctx, x - r * 0.12, top, r * 0.24, bottom - top, r * 0.12)
    _fill_stroke(ctx, P.WHITE, P.GREY_DEEP, 4)
    _disc(ctx, x, bottom + r * 0.08, r * 0.2, P.CORAL_DEEP, P.GREY_DEEP, 4)
    ctx.rectangle(x - r * 0.055, top + r * 0.18, r * 0.11, bottom - top - r * 0.1)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    ctx.fill()
    ctx.set_line_width(3)
    ctx.set_source_rgb(*P.NAVY)
    for i in range(6):
        y = top + r * 0.15 + i * (bottom - top - r * 0.25) / 5.0
        ctx.move_to(x + r * 0.12, y)
        ctx.line_to(x + r * 0.22, y)
    ctx.stroke()
    _panel(ctx, cx + r * 0.05, cy - r * 0.72, r * 0.72, r * 0.42, 12, P.WHITE, P.CORAL_DEEP, 4)
    draw.text(ctx, "39°", cx + r * 0.41, cy - r * 0.51, r * 0.3, P.darken(P.CORAL_DEEP, 0.2),
              family=P.LATIN_FONT)


def _knife(ctx, cx, cy, r):
    """A round-tipped table knife, the kind laid beside a plate."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.35)
    draw.rounded_rect(ctx, -r * 0.09, r * 0.05, r * 0.18, r * 0.85, r * 0.08)
    _fill_stroke(ctx, P.SKY_DEEP, P.NAVY, 4)
    ctx.move_to(-r * 0.09, r * 0.05)
    ctx.line_to(-r * 0.09, -r * 0.75)
    ctx.curve_to(-r * 0.05, -r * 0.95, r * 0.12, -r * 0.95, r * 0.12, -r * 0.7)
    ctx.line_to(r * 0.09, r * 0.05)
    ctx.close_path()
    _fill_stroke(ctx, P.lighten(P.GREY, 0.45), P.GREY_DEEP, 4)
    ctx.restore()


_DRAWN.update({"bottle": _bottle, "thermometer": _thermometer, "knife": _knife})


def pain(ctx, cx, cy, r, spec, check):
    """An aching face with red zigzags of pain about the part that hurts ("where": "head")."""
    _emoji(ctx, spec["pain"], cx, cy + r * 0.15, r * 1.15, check)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_line_width(7)
    ctx.set_source_rgb(*P.CORAL_DEEP)
    for a in (-2.4, -1.57, -0.74):
        x, y = cx + math.cos(a) * r * 0.72, cy + r * 0.15 + math.sin(a) * r * 0.72
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy, ux
        ctx.move_to(x, y)
        for k in range(1, 4):
            s = 1 if k % 2 else -1
            ctx.line_to(x + ux * r * 0.08 * k + px * s * r * 0.05, y + uy * r * 0.08 * k + py * s * r * 0.05)
        ctx.stroke()


def marked_pair(ctx, cx, cy, r, spec, check):
    """Two emoji of one size side by side, "mark" (0 or 1) ringed: young beside old."""
    a, b = spec["marked_pair"]
    mark = spec.get("mark", 0)
    xs = (cx - r * 0.45, cx + r * 0.45)
    for x, glyphs in zip(xs, (a, b)):
        _emoji(ctx, glyphs, x, cy + r * 0.05, r * 0.8, check)
    _ring(ctx, xs[mark], cy + r * 0.05, r * 0.5)
    _star_mark(ctx, xs[mark], cy - r * 0.6, r * 0.13)


def box_place(ctx, cx, cy, r, spec, check):
    """A ball and a box: "in" an open box, "on" a closed box with its lid taped down."""
    thing = spec.get("thing", "⚽")
    where = spec["box_place"]
    s, ball = r * 1.0, r * 0.55
    x0, top, bottom = cx - s * 0.6, cy - r * 0.05, cy + r * 0.7
    card, card_edge, inside = (0.827, 0.627, 0.404), (0.557, 0.369, 0.180), (0.478, 0.306, 0.149)
    if where == "in":
        # back of the open box, the ball sunk into it, then the front and the open flaps
        ctx.rectangle(x0, top - s * 0.12, s * 1.2, s * 0.2)
        ctx.set_source_rgb(*inside)
        ctx.fill()
        _emoji(ctx, thing, cx, top - ball * 0.08, ball, check)
        ctx.rectangle(x0, top + ball * 0.08, s * 1.2, bottom - top - ball * 0.08)
        _fill_stroke(ctx, card, card_edge, 5)
        for side in (-1, 1):
            ex = cx + side * s * 0.6
            ctx.move_to(ex, top + ball * 0.08)
            ctx.line_to(ex + side * s * 0.32, top - s * 0.28)
            ctx.line_to(ex + side * s * 0.12, top - s * 0.32)
            ctx.line_to(ex - side * s * 0.02, top - s * 0.1)
            ctx.close_path()
            _fill_stroke(ctx, P.lighten(card, 0.15), card_edge, 4)
        _arrow(ctx, cx + s * 0.62, top - s * 0.7, r * 0.35, "down")
    else:
        ctx.rectangle(x0, top, s * 1.2, bottom - top)
        _fill_stroke(ctx, card, card_edge, 5)
        ctx.rectangle(x0 - 6, top - s * 0.1, s * 1.2 + 12, s * 0.14)
        _fill_stroke(ctx, P.lighten(card, 0.1), card_edge, 4)
        ctx.rectangle(cx - s * 0.08, top - s * 0.1, s * 0.16, bottom - top + s * 0.1)
        ctx.set_source_rgb(*P.SKY_DEEP)
        ctx.fill()
        _ellipse(ctx, cx, top - s * 0.1, ball * 0.4, ball * 0.1)
        ctx.set_source_rgba(0.1, 0.14, 0.22, 0.35)
        ctx.fill()
        _emoji(ctx, thing, cx, top - s * 0.1 - ball * 0.48, ball, check)


FIGURES.update({"height": height, "build": build, "ropes": ropes, "point": point, "body_part": body_part,
                "speak": speak, "carry": carry, "pain": pain, "marked_pair": marked_pair,
                "box_place": box_place, "past": past})
