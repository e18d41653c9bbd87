"""Drawing recipes: each draws one kind of picture onto a canvas of the listed size.

A recipe is called as recipe(ctx, width, height, params, books) where books maps
the shelf index to the book's {"name", "grade", "volume"}.
"""

import math

import draw
import palette as P

RECIPES = {}


def recipe(name):
    def register(fn):
        RECIPES[name] = fn
        return fn
    return register


def _tone(name):
    return P.TONES[name]


def _caption_tone(face, edge):
    """A captioned face, brought light enough for the dark caption ink, and its rim."""
    lit = P.readable_face(face)
    return lit, (edge if lit == face else P.readable_face(edge, ratio=2.0))


def _cloud(ctx, cx, cy, s, alpha=0.9):
    ctx.set_source_rgba(1, 1, 1, alpha)
    for dx, dy, r in ((-0.5, 0.1, 0.32), (-0.15, -0.15, 0.42), (0.3, -0.05, 0.36), (0.6, 0.12, 0.26)):
        ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
        ctx.fill()
    draw.rounded_rect(ctx, cx - 0.75 * s, cy + 0.05 * s, 1.6 * s, 0.33 * s, 0.16 * s)
    ctx.fill()


def _hills(ctx, w, h, top):
    ctx.move_to(0, h)
    ctx.line_to(0, top + 40)
    ctx.curve_to(w * 0.25, top - 30, w * 0.45, top + 10, w * 0.6, top + 30)
    ctx.curve_to(w * 0.75, top + 45, w * 0.9, top - 10, w, top + 10)
    ctx.line_to(w, h)
    ctx.close_path()
    ctx.set_source(draw.vertical_gradient(top - 30, h, [(0, P.GRASS), (1, P.GRASS_DEEP)]))
    ctx.fill()
    ctx.move_to(0, h)
    ctx.line_to(0, top + 90)
    ctx.curve_to(w * 0.3, top + 50, w * 0.6, top + 110, w, top + 70)
    ctx.line_to(w, h)
    ctx.close_path()
    ctx.set_source_rgba(*P.darken(P.GRASS, 0.12), 0.9)
    ctx.fill()


def _confetti(ctx, w, h, seed, y0, y1, alpha=0.35):
    """Scattered soft dots; positions from a fixed formula so every run draws the same."""
    colors = (P.SUN, P.CORAL, P.GRASS, P.SKY, P.PLUM)
    state = seed * 7919 + 1
    for i in range(26):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) % 2147483648
            values.append(state >> 8)
        x = values[0] % int(w)
        y = y0 + values[1] % max(1, int(y1 - y0))
        r = 4 + values[2] % 9
        ctx.set_source_rgba(*colors[(i + seed) % len(colors)], alpha)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.fill()


@recipe("background")
def background(ctx, w, h, p, books):
    top = p.get("top", P.lighten(P.SKY, 0.15))
    bottom = p.get("bottom", P.CREAM)
    # "stops": (offset, colour) pairs instead of the plain top-to-bottom fade.
    ctx.set_source(draw.vertical_gradient(0, h, p.get("stops", [(0, top), (1, bottom)])))
    ctx.paint()
    band = p.get("band")
    if band:
        band_h = p.get("band_h", 190)
        tone_face, tone_edge = _tone(band)
        ctx.set_source(draw.vertical_gradient(0, band_h, [(0, tone_edge), (1, tone_face)]))
        ctx.rectangle(0, 0, w, band_h)
        ctx.fill()
        # Scalloped lower edge of the band, like an awning.
        ctx.set_source_rgb(*tone_face)
        n = 8
        for i in range(n):
            cx = (i + 0.5) * w / n
            ctx.arc(cx, band_h, w / n / 2, 0, math.pi)
            ctx.fill()
        _confetti(ctx, w, band_h, p.get("seed", 1), 10, band_h - 20, 0.25)
    if p.get("clouds"):
        for cx, cy, s in ((90, 120, 70), (380, 210, 55), (250, 60, 40)):
            _cloud(ctx, cx, cy, s)
    if p.get("hills"):
        _hills(ctx, w, h, h - p.get("hills"))
    if p.get("dots"):
        _confetti(ctx, w, h, p.get("seed", 3), p.get("band_h", 0) + 40, h - 20, 0.18)
    if p.get("paper"):
        # The reader's desk: a soft frame around where the page picture sits.
        draw.soft_shadow(ctx, 18, 70, w - 36, h - 150, 18, offset=4, spread=10, alpha=0.3)
        draw.rounded_rect(ctx, 18, 70, w - 36, h - 150, 18)
        ctx.set_source_rgb(*P.WHITE)
        ctx.fill()


@recipe("shade")
def shade(ctx, w, h, p, books):
    ctx.set_source_rgba(0.05, 0.08, 0.15, p.get("alpha", 0.6))
    ctx.paint()


@recipe("sunshine")
def sunshine(ctx, w, h, p, books):
    cx, cy = w / 2.0, h / 2.0
    rays = 16
    for i in range(rays):
        a0 = i * 2 * math.pi / rays
        a1 = a0 + math.pi / rays
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, w / 2.0, a0, a1)
        ctx.close_path()
        ctx.set_source_rgba(*P.SUN, 0.55 if i % 2 == 0 else 0.35)
        ctx.fill()
    glow = __import__("cairo").RadialGradient(cx, cy, w * 0.1, cx, cy, w * 0.5)
    glow.add_color_stop_rgba(0, 1, 0.97, 0.75, 0.9)
    glow.add_color_stop_rgba(1, 1, 0.97, 0.75, 0.0)
    ctx.set_source(glow)
    ctx.paint()


@recipe("title")
def title(ctx, w, h, p, books):
    x, y, bw, bh = 10, 10, w - 20, h - 26
    draw.glossy_shape(ctx, x, y, bw, bh, bh / 2.0, P.SUN, P.SUN_DEEP)
    draw.text(ctx, p["text"], w / 2.0, y + bh * 0.4, bh * 0.46, P.INK_RED, max_w=bw - bh * 1.7,
              outline=P.WHITE, outline_w=4)
    if p.get("sub"):
        draw.text(ctx, p["sub"], w / 2.0, y + bh * 0.76, bh * 0.16, P.INK_RED,
                  family=P.LATIN_FONT, max_w=bw * 0.7)
    draw.emoji(ctx, "\U0001F426", x + bh * 0.42, y + bh * 0.45, bh * 0.5)
    draw.emoji(ctx, "\u2B50", x + bw - bh * 0.42, y + bh * 0.45, bh * 0.4)


@recipe("book_cover")
def book_cover(ctx, w, h, p, books):
    # Laid out on a 400-wide design and scaled down, so the shelf entries beside the centred
    # cover stay clear of it.
    scale = w / 400.0
    ctx.scale(scale, scale)
    w, h = 400.0, h / scale
    book = books.get(p["book"], {"name": "", "grade": 3 + (p["book"] - 1) // 2,
                                 "volume": 1 + (p["book"] - 1) % 2})
    face, edge = _tone(P.GRADE_TONES.get(book["grade"], "sky"))
    if book["volume"] == 2:
        face = P.darken(face, 0.08)
    m = 14
    x, y, bw, bh = m, m, w - 2 * m, h - 2 * m - 8
    draw.soft_shadow(ctx, x, y, bw, bh, 26, offset=8, spread=14, alpha=0.35)
    draw.rounded_rect(ctx, x, y, bw, bh, 26)
    ctx.set_source(draw.vertical_gradient(y, y + bh, [(0, P.lighten(face, 0.2)), (1, face)]))
    ctx.fill()
    # Spine on the left.
    ctx.save()
    draw.rounded_rect(ctx, x, y, bw, bh, 26)
    ctx.clip()
    ctx.rectangle(x, y, 42, bh)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    ctx.rectangle(x + 42, y, 6, bh)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.fill()
    _confetti(ctx, w, h, p["book"] * 5, y + 20, y + bh - 20, 0.22)
    ctx.restore()
    inner_x = x + 48
    inner_w = bw - 48
    # Cream label with the book's name.
    lx, ly, lw, lh = inner_x + 22, y + 40, inner_w - 44, 150
    draw.soft_shadow(ctx, lx, ly, lw, lh, 22, offset=4, spread=6, alpha=0.25)
    draw.rounded_rect(ctx, lx, ly, lw, lh, 22)
    ctx.set_source_rgb(*P.CREAM)
    ctx.fill()
    draw.text(ctx, "英语", lx + lw / 2.0, ly + 38, 34, P.readable_ink(edge, P.CREAM), max_w=lw - 30)
    draw.text(ctx, book["name"], lx + lw / 2.0, ly + 100, 54, P.NAVY, max_w=lw - 24)
    # A friendly bird and a grade badge.
    draw.emoji(ctx, p.get("emoji", "\U0001F426"), inner_x + inner_w / 2.0, y + 300, 150)
    bx, by, br = inner_x + inner_w - 62, y + bh - 70, 46
    ctx.arc(bx, by, br, 0, 2 * math.pi)
    ctx.set_source_rgb(*P.SUN)
    ctx.fill_preserve()
    ctx.set_line_width(5)
    ctx.set_source_rgb(*P.WHITE)
    ctx.stroke()
    draw.text(ctx, str(book["grade"]), bx, by - 8, 44, P.INK_RED, family=P.LATIN_FONT)
    draw.text(ctx, "年级", bx, by + 24, 18, P.INK_RED)
    # "English" on a cream tag, since no one ink reads on every grade's cover colour.
    tx, ty, tw, th = inner_x + 90 - 66, y + bh - 60 - 23, 132, 46
    draw.rounded_rect(ctx, tx, ty, tw, th, th / 2.0)
    ctx.set_source_rgb(*P.CREAM)
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgb(*edge)
    ctx.stroke()
    draw.text(ctx, "English", inner_x + 90, y + bh - 60, 28, P.readable_ink(edge, P.CREAM),
              family=P.LATIN_FONT, max_w=tw - 16, max_h=th - 4)


@recipe("round_button")
def round_button(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sky"))
    if p.get("state") == "light":
        face, edge = P.lighten(face, 0.3), P.lighten(edge, 0.2)
    elif p.get("state") == "disable":
        face, edge = P.TONES["grey"]
    s = min(w, h) - 12
    x, y = (w - s) / 2.0, (h - s) / 2.0 - 3
    icon = p.get("icon")
    caption = p.get("caption")
    if caption:
        face, edge = _caption_tone(face, edge)
    ix, iy, iw, ih = draw.glossy_shape(ctx, x, y, s, s, s / 2.0, face, edge)
    cx, cy = w / 2.0, iy + ih / 2.0
    if icon in ("left", "right", "up", "down"):
        draw.arrow(ctx, cx, cy, s * 0.5, icon)
        ctx.set_source_rgb(*P.WHITE)
        ctx.fill_preserve()
        ctx.set_line_width(max(2, s * 0.03))
        ctx.set_line_join(1)
        ctx.set_source_rgb(*edge)
        ctx.stroke()
    elif icon == "close":
        draw.cross(ctx, cx, cy, s * 0.7)
        ctx.set_line_width(s * 0.13)
        ctx.set_line_cap(1)
        ctx.set_source_rgb(*P.WHITE)
        ctx.stroke()
    elif icon in ("snail", "walker", "rabbit"):
        size = s * (0.5 if caption else 0.62)
        getattr(draw, icon)(ctx, cx, cy - (s * 0.1 if caption else 0), size, P.WHITE, edge)
    elif icon == "play":
        r = s * 0.22
        ctx.move_to(cx - r * 0.7, cy - r)
        ctx.line_to(cx + r * 1.0, cy)
        ctx.line_to(cx - r * 0.7, cy + r)
        ctx.close_path()
        ctx.set_source_rgb(*P.WHITE)
        ctx.fill()
    elif icon:
        size = s * (0.4 if caption else 0.55)
        draw.emoji(ctx, icon, cx, cy - (s * 0.12 if caption else 0), size)
    if caption:
        ty = cy + (s * 0.22 if icon else 0)
        draw.text(ctx, caption, cx, ty, s * (0.16 if icon else 0.3), P.INK, max_w=s * 0.66,
                  outline=P.lighten(face, 0.5), outline_w=max(1.5, s * 0.01))


@recipe("pill_button")
def pill_button(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sky"))
    text_color = P.WHITE
    if p.get("state") == "light":
        face, edge = P.lighten(face, 0.3), P.lighten(edge, 0.15)
    elif p.get("state") == "disable":
        face, edge = P.TONES["grey"]
    icon = p.get("icon")
    caption = p.get("caption", "")
    if caption:
        face, edge = _caption_tone(face, edge)
        text_color = P.INK
    m = max(4, h * 0.08)
    bw, bh = w - 2 * m, h - 2 * m
    ix, iy, iw, ih = draw.glossy_shape(ctx, m, m - 2, bw, bh, bh * p.get("round", 0.5), face, edge)
    cx, cy = w / 2.0, iy + ih / 2.0
    px = ih * p.get("text", 0.56)
    if icon:
        isz = ih * 0.62
        if caption:
            gap = isz * 0.15
            draw.emoji(ctx, icon, ix + iw * 0.2, cy, isz)
            draw.text(ctx, caption, ix + iw * 0.2 + isz / 2 + gap + (iw * 0.8 - isz / 2 - gap) / 2.0,
                      cy, px, text_color, max_w=iw * 0.8 - isz / 2 - gap * 2,
                      outline=P.lighten(face, 0.5), outline_w=max(1.0, ih * 0.02))
        else:
            draw.emoji(ctx, icon, cx, cy, isz)
    else:
        draw.text(ctx, caption, cx, cy, px, text_color, max_w=iw * 0.86, max_h=ih * 0.95,
                  outline=P.lighten(face, 0.5), outline_w=max(1.0, ih * 0.02))


@recipe("back_button")
def back_button(ctx, w, h, p, books):
    face, edge = _caption_tone(*_tone(p.get("tone", "coral")))
    m = max(4, h * 0.08)
    bw, bh = w - 2 * m, h - 2 * m
    ix, iy, iw, ih = draw.glossy_shape(ctx, m, m - 2, bw, bh, bh / 2.0, face, edge)
    cy = iy + ih / 2.0
    a = ih * 0.62
    draw.arrow(ctx, ix + ih * 0.55, cy, a, "left")
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill_preserve()
    ctx.set_line_width(max(1.5, ih * 0.04))
    ctx.set_line_join(1)
    ctx.set_source_rgb(*P.INK)
    ctx.stroke()
    draw.text(ctx, p.get("caption", "返回"), ix + ih * 0.55 + a * 0.5 + (iw - ih * 0.55 - a * 0.5) / 2.0,
              cy, ih * 0.55, P.INK, max_w=iw - ih * 0.55 - a * 0.6, outline=P.lighten(face, 0.5), outline_w=1)


@recipe("tip_bubble")
def tip_bubble(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sun"))
    tail = h * 0.22
    bw, bh = w - 12, h - tail - 10
    x, y = 6, 4
    draw.soft_shadow(ctx, x, y, bw, bh, bh * 0.4, offset=3, spread=5)
    draw.rounded_rect(ctx, x, y, bw, bh, bh * 0.4)
    ctx.move_to(w * 0.62, y + bh - 2)
    ctx.line_to(w * 0.74, h - 6)
    ctx.line_to(w * 0.8, y + bh - 2)
    ctx.close_path()
    ctx.set_source_rgb(*face)
    ctx.fill()
    draw.rounded_rect(ctx, x + 4, y + 4, bw - 8, bh - 8, bh * 0.35)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(3)
    ctx.stroke()
    draw.text(ctx, p["text"], w / 2.0, y + bh / 2.0, bh * 0.42, P.NAVY, max_w=bw * 0.86)


@recipe("tap_hand")
def tap_hand(ctx, w, h, p, books):
    frame = p["frame"]
    # Ripples grow with the frame number while the finger presses down.
    cx, cy = w * 0.42, h * 0.28
    for k in range(frame):
        r = 10 + k * 12
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85 - k * 0.18)
        ctx.set_line_width(5)
        ctx.stroke()
    press = (0, 6, 10, 4)[(frame - 1) % 4]
    draw.emoji(ctx, "\U0001F446", w * 0.5, h * 0.6 + press, min(w, h) * 0.62)


@recipe("panel")
def panel(ctx, w, h, p, books):
    """A dialog or message box: rim, face, optional heading strip, texts and icon."""
    face, edge = _tone(p.get("tone", "cream"))
    if p.get("tone", "cream") == "cream":
        edge = P.lighten(P.SUN_DEEP, 0.2)
    m = p.get("margin", 12)
    r = p.get("radius", 34)
    x, y, bw, bh = m, m, w - 2 * m, h - 2 * m - 6
    draw.soft_shadow(ctx, x, y, bw, bh, r, offset=6, spread=12, alpha=0.35)
    draw.rounded_rect(ctx, x, y, bw, bh, r)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    b = p.get("border", 8)
    draw.rounded_rect(ctx, x + b, y + b, bw - 2 * b, bh - 2 * b, r - b)
    ctx.set_source(draw.vertical_gradient(y, y + bh, [(0, P.lighten(face, 0.18)), (1, face)]))
    ctx.fill()
    if p.get("stitch", True):
        ctx.set_dash([10, 8])
        draw.rounded_rect(ctx, x + b + 8, y + b + 8, bw - 2 * b - 16, bh - 2 * b - 16, max(4, r - b - 8))
        if P.luminance(face) > 0.18:
            ctx.set_source_rgba(1, 1, 1, 0.5)
        else:
            # On the deep panels a lighter shade of the face, still dark under white labels.
            ctx.set_source_rgb(*P.readable_face(P.lighten(face, 0.3), P.WHITE))
        if face == P.CREAM:
            ctx.set_source_rgba(*P.SUN_DEEP, 0.6)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.set_dash([])
    if p.get("badge"):
        if p.get("badge_top"):
            # Small, at the top centre: the lines the app draws below it keep clear of it.
            draw.emoji(ctx, p["badge"], w / 2.0, y + b + 30, 40)
        else:
            draw.emoji(ctx, p["badge"], x + b + 48, y + b + 48, 64)
    for line in p.get("lines", ()):
        draw.text(ctx, line["text"], w / 2.0, y + bh * line["y"], line["px"],
                  line.get("color", P.NAVY), bold=line.get("bold", True), max_w=bw * 0.82)
    if p.get("emoji"):
        e = p["emoji"]
        draw.emoji(ctx, e["glyph"], w / 2.0, y + bh * e["y"], e["size"])
    if p.get("footer"):
        fw, fh = bw * 0.5, p.get("footer_h", 56)
        fx, fy = (w - fw) / 2.0, y + bh - b - fh - p.get("footer_gap", 14)
        draw.glossy_shape(ctx, fx, fy, fw, fh, fh / 2.0, P.SUN, P.SUN_DEEP)
        draw.text(ctx, p["footer"], w / 2.0, fy + fh * 0.42, fh * 0.5, P.INK, max_w=fw * 0.85)


@recipe("progress_bg")
def progress_bg(ctx, w, h, p, books):
    draw.rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2.0)
    ctx.set_source_rgb(*P.CREAM)
    ctx.fill_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgb(*P.SUN_DEEP)
    ctx.stroke()


@recipe("progress_fill")
def progress_fill(ctx, w, h, p, books):
    # Sits exactly inside the frame's rim so the bar reads as filling the frame.
    inset = 6
    x, y, bw, bh = inset, inset, w - 2 * inset, h - 2 * inset
    draw.rounded_rect(ctx, x, y, bw, bh, bh / 2.0)
    ctx.set_source(draw.vertical_gradient(y, y + bh, [(0, P.lighten(P.GRASS, 0.3)), (1, P.GRASS_DEEP)]))
    ctx.fill()
    ctx.save()
    draw.rounded_rect(ctx, x, y, bw, bh, bh / 2.0)
    ctx.clip()
    for i in range(-2, int(bw / 24) + 3):
        sx = x + i * 24
        ctx.move_to(sx, y + bh)
        ctx.line_to(sx + 12, y + bh)
        ctx.line_to(sx + 12 + bh, y)
        ctx.line_to(sx + bh, y)
        ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.fill()
    ctx.restore()
    draw.rounded_rect(ctx, x + bh * 0.3, y + 2, bw - bh * 0.6, bh * 0.32, bh * 0.16)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()


@recipe("row")
def row(ctx, w, h, p, books):
    """A list row for nine-slice use: every curve lies within 16 px of the edges."""
    face, edge = _tone(p.get("tone", "cream"))
    if p.get("edge"):
        edge = _tone(p["edge"])[1]
    if p.get("state") == "light":
        if p.get("tone", "cream") == "cream":
            face, edge = P.lighten(P.SUN, 0.35), P.SUN_DEEP
        else:
            face, edge = P.lighten(face, 0.25), P.SUN
    r = 14
    draw.rounded_rect(ctx, 2, 2, w - 4, h - 6, r)
    ctx.set_source_rgba(0.1, 0.14, 0.22, 0.18)
    ctx.fill()
    draw.rounded_rect(ctx, 2, 1, w - 4, h - 6, r)
    ctx.set_source(draw.vertical_gradient(1, h - 5, [(0, P.lighten(face, 0.2)), (1, face)]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgb(*edge)
    ctx.stroke()


@recipe("list_frame")
def list_frame(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sky"))
    m = 8
    x, y, bw, bh = m, m, w - 2 * m, h - 2 * m - 6
    r = p.get("radius", 30)
    draw.soft_shadow(ctx, x, y, bw, bh, r, offset=5, spread=10, alpha=0.3)
    if p.get("edge"):
        edge = _tone(p["edge"])[1]
    draw.rounded_rect(ctx, x, y, bw, bh, r)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    b = p.get("border", 12)
    draw.rounded_rect(ctx, x + b, y + b, bw - 2 * b, bh - 2 * b, r - b / 2)
    ctx.set_source(draw.vertical_gradient(y, y + bh, [(0, P.lighten(face, 0.55)), (1, P.lighten(face, 0.4))]))
    ctx.fill()
    if p.get("head"):
        # A head in the rim's colour under the top edge, for a title that reaches onto the frame.
        ctx.save()
        draw.rounded_rect(ctx, x + b, y + b, bw - 2 * b, bh - 2 * b, r - b / 2)
        ctx.clip()
        ctx.rectangle(x, y, bw, b + p["head"])
        ctx.set_source_rgb(*edge)
        ctx.fill()
        ctx.restore()
    # Bolts in the corners, like a toy board.
    for cx, cy in ((x + b / 2, y + b / 2), (x + bw - b / 2, y + b / 2),
                   (x + b / 2, y + bh - b / 2), (x + bw - b / 2, y + bh - b / 2)):
        ctx.arc(cx + (r * 0.3 if cx < w / 2 else -r * 0.3), cy + (r * 0.3 if cy < h / 2 else -r * 0.3),
                b * 0.32, 0, 2 * math.pi)
        ctx.set_source_rgb(*P.SUN)
        ctx.fill()


@recipe("ball")
def ball(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sun"))
    r = min(w, h) / 2.0 - 3
    cx, cy = w / 2.0, h / 2.0
    ctx.arc(cx, cy + 1.5, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    ctx.arc(cx, cy, r * 0.78, 0, 2 * math.pi)
    ctx.set_source_rgb(*face)
    ctx.fill()
    ctx.arc(cx - r * 0.25, cy - r * 0.28, r * 0.25, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


@recipe("check_box")
def check_box(ctx, w, h, p, books):
    s = min(w, h) - 4
    x, y = (w - s) / 2.0, (h - s) / 2.0
    if p.get("on"):
        # Only the tick: it is drawn over the empty box.
        draw.tick(ctx, w / 2.0, h / 2.0, s * 0.9)
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        ctx.set_line_width(s * 0.22)
        ctx.set_source_rgb(*P.WHITE)
        ctx.stroke_preserve()
        ctx.set_line_width(s * 0.13)
        ctx.set_source_rgb(*P.GRASS_DEEP)
        ctx.stroke()
        return
    draw.rounded_rect(ctx, x, y, s, s, s * 0.25)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill_preserve()
    ctx.set_line_width(max(2, s * 0.1))
    ctx.set_source_rgb(*P.SKY_DEEP)
    ctx.stroke()


@recipe("radio")
def radio(ctx, w, h, p, books):
    r = min(w, h) / 2.0 - 3
    cx, cy = w / 2.0, h / 2.0
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill_preserve()
    ctx.set_line_width(max(2, r * 0.2))
    ctx.set_source_rgb(*(P.CORAL_DEEP if p.get("on") else P.SKY_DEEP))
    ctx.stroke()
    if p.get("on"):
        ctx.arc(cx, cy, r * 0.5, 0, 2 * math.pi)
        ctx.set_source_rgb(*P.CORAL)
        ctx.fill()


@recipe("key")
def key(ctx, w, h, p, books):
    face, edge = _tone(p.get("tone", "sky"))
    m = 6
    # A soft lift and gloss: the screen's white letter covers most of the face.
    draw.glossy_shape(ctx, m, m, w - 2 * m, h - 2 * m - 4, min(w, h) * 0.22, face, edge,
                      border=max(4, min(w, h) * 0.06), lift=p.get("lift", 0.25),
                      gloss_alpha=p.get("gloss", 0.45))


@recipe("text")
def text_picture(ctx, w, h, p, books):
    """A caption picture: coloured text with a white outline, on a transparent ground."""
    color = P.TONES[p.get("tone", "navy")][1] if p.get("tone") else P.NAVY
    align = p.get("align", "center")
    size = h * p.get("size", 0.62)
    if align == "left":
        # "pad": room left free before the text, for what the screen places there.
        pad = p.get("pad", 6)
        layout = draw._layout(ctx, p["text"], size, True, P.CJK_FONT)
        ink, logical = layout.get_pixel_extents()
        while logical.width > w - pad - 6 and size > 8:
            size *= 0.94
            layout = draw._layout(ctx, p["text"], size, True, P.CJK_FONT)
            ink, logical = layout.get_pixel_extents()
        draw.text(ctx, p["text"], pad + logical.width / 2.0, h / 2.0, size, color,
                  outline=P.WHITE, outline_w=max(2, h * 0.06), measure=False)
    else:
        draw.text(ctx, p["text"], w / 2.0, h / 2.0, size, color, max_w=w - 16,
                  outline=P.WHITE, outline_w=max(2, h * 0.06), measure=False)


@recipe("heading")
def heading(ctx, w, h, p, books):
    face, edge = _caption_tone(*_tone(p.get("tone", "sun")))
    m = 8
    ix, iy, iw, ih = draw.glossy_shape(ctx, m, m, w - 2 * m, h - 2 * m - 4, (h - 2 * m) / 2.0, face, edge)
    max_w = iw * 0.7
    if p.get("emoji"):
        draw.emoji(ctx, p["emoji"], ix + ih * 0.6, iy + ih / 2.0, ih * 0.7)
        draw.emoji(ctx, p["emoji"], ix + iw - ih * 0.6, iy + ih / 2.0, ih * 0.7)
        # A long title keeps a gap to the emoji at either end.
        max_w = min(max_w, iw - 2.1 * ih)
    draw.text(ctx, p["text"], w / 2.0, iy + ih / 2.0, ih * p.get("text_size", 0.58), P.INK, max_w=max_w,
              max_h=ih * 0.98, outline=P.lighten(face, 0.5), outline_w=max(1.5, ih * 0.025))


@recipe("mark")
def mark(ctx, w, h, p, books):
    right = p.get("right")
    face, edge = (P.GRASS, P.GRASS_DEEP) if right else (P.CORAL, P.CORAL_DEEP)
    s = min(w, h) - 10
    draw.glossy_shape(ctx, (w - s) / 2.0, (h - s) / 2.0 - 2, s, s, s / 2.0, face, edge)
    cx, cy = w / 2.0, h / 2.0 - 3
    (draw.tick if right else draw.cross)(ctx, cx, cy, s * 0.62)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_line_width(s * 0.13)
    ctx.set_source_rgb(*P.WHITE)
    ctx.stroke()


@recipe("red_dot")
def red_dot(ctx, w, h, p, books):
    import cairo
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0
    glow = cairo.RadialGradient(cx, cy, r * 0.2, cx, cy, r)
    glow.add_color_stop_rgba(0, 1, 0.2, 0.15, 0.9)
    glow.add_color_stop_rgba(1, 1, 0.2, 0.15, 0.0)
    ctx.set_source(glow)
    ctx.paint()
    ctx.arc(cx, cy, r * p.get("size", 0.45), 0, 2 * math.pi)
    ctx.set_source_rgb(0.93, 0.11, 0.11)
    ctx.fill()
    ctx.arc(cx - r * 0.13, cy - r * 0.14, r * 0.13, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


@recipe("star")
def star(ctx, w, h, p, books):
    """A five-pointed star: golden when won, a pale outline when not."""
    cx, cy = w / 2.0, h / 2.0 + h * 0.03
    outer, inner = min(w, h) * 0.46, min(w, h) * 0.2
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()
    if p.get("on"):
        ctx.set_source_rgb(*P.SUN)
        ctx.fill_preserve()
        ctx.set_source_rgb(*P.SUN_DEEP)
    else:
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(max(2, w * 0.04))
    ctx.set_line_join(1)
    ctx.stroke()


@recipe("click_area")
def click_area(ctx, w, h, p, books):
    # The hit sprite is kept hidden; if ever shown it is only a faint highlight.
    draw.rounded_rect(ctx, 3, 3, w - 6, h - 6, 20)
    ctx.set_source_rgba(*P.SUN, 0.18)
    ctx.fill_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgba(*P.SUN_DEEP, 0.35)
    ctx.stroke()


@recipe("input_box")
def input_box(ctx, w, h, p, books):
    m = 6
    r = p.get("radius", min(w, h) * 0.3)
    draw.rounded_rect(ctx, m, m + 3, w - 2 * m, h - 2 * m, r)
    ctx.set_source_rgba(0.1, 0.14, 0.22, 0.2)
    ctx.fill()
    draw.rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m - 2, r)
    ctx.set_source_rgb(*P.WHITE)
    ctx.fill_preserve()
    ctx.set_line_width(p.get("line", 6))
    ctx.set_source_rgb(*_tone(p.get("tone", "sun"))[1])
    ctx.stroke()


@recipe("result_header")
def result_header(ctx, w, h, p, books):
    face, edge = _tone("sun")
    draw.rounded_rect(ctx, 2, 2, w - 4, h - 6, 12)
    ctx.set_source(draw.vertical_gradient(0, h, [(0, P.lighten(face, 0.2)), (1, face)]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgb(*edge)
    ctx.stroke()
    # Columns match the wrong-answer rows: 3 %, 37 % and 70 % of the width.
    for x0, x1, label in ((0.03, 0.35, "中文"), (0.37, 0.68, "正确拼写"), (0.70, 0.98, "你的答案")):
        layout = draw._layout(ctx, label, h * 0.46, True, P.CJK_FONT)
        ink, logical = layout.get_pixel_extents()
        draw.text(ctx, label, w * x0 + logical.width / 2.0, h / 2.0 - 2, h * 0.46, P.INK_RED,
                  max_w=w * (x1 - x0))
