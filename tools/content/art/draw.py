"""Drawing helpers on Cairo and Pango: rounded shapes, soft shadows, fitted text, emoji."""

import math
import os

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

import palette  # noqa: E402

# Every text drawn into a picture must reach this WCAG contrast ratio against at least
# MIN_SHARE of the picture's pixels inside its box, as they are before the text (and any
# outline around it) is drawn.
MIN_CONTRAST = 4.5
MIN_SHARE = 0.95


class ContrastError(ValueError):
    """A text drawn over a ground it does not stand out against."""


luminance = palette.luminance
contrast = palette.contrast


def contrast_share(ctx, x, y, w, h, color, ground=None):
    """Share of the target's pixels inside the user-space box (x, y, w, h) that give color a
    contrast of MIN_CONTRAST; pixels not fully opaque are taken over ground (an RGB colour), or
    count as failing without one, since what shows through them is not known here."""
    target = ctx.get_target()
    target.flush()
    corners = [ctx.user_to_device(cx, cy) for cx in (x, x + w) for cy in (y, y + h)]
    sw, sh, stride = target.get_width(), target.get_height(), target.get_stride()
    left = max(0, int(min(c[0] for c in corners)))
    right = min(sw, int(max(c[0] for c in corners) + 0.999))
    top = max(0, int(min(c[1] for c in corners)))
    bottom = min(sh, int(max(c[1] for c in corners) + 0.999))
    data = bytes(target.get_data())
    little = __import__("sys").byteorder == "little"
    cache = {}
    good = total = 0
    for py in range(top, bottom):
        row = data[py * stride + 4 * left:py * stride + 4 * right]
        for px in range(0, len(row), 4):
            pixel = row[px:px + 4]
            ok = cache.get(pixel)
            if ok is None:
                # Premultiplied native-endian ARGB32.
                b_, g_, r_, a_ = pixel if little else pixel[::-1]
                if a_ >= 255:
                    rgb = (r_ / 255.0, g_ / 255.0, b_ / 255.0)
                elif ground is None:
                    rgb = None
                else:
                    rest = 1.0 - a_ / 255.0
                    rgb = tuple(c / 255.0 + rest * gc for c, gc in zip((r_, g_, b_), ground))
                ok = cache[pixel] = rgb is not None and contrast(rgb, color) >= MIN_CONTRAST
            good += ok
            total += 1
    return good / float(total) if total else 0.0


def new_canvas(width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    return surface, ctx


def save_png(surface, path):
    """Writes through a temporary name so a half-written picture never looks finished."""
    tmp = path + ".tmp"
    surface.flush()
    surface.write_to_png(tmp)
    os.replace(tmp, path)


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def soft_shadow(ctx, x, y, w, h, r, offset=4.0, spread=6.0, alpha=0.28):
    """A blur-like shadow made of stacked translucent outlines growing outwards."""
    steps = max(1, int(spread))
    for i in range(steps, 0, -1):
        grow = spread * i / steps
        a = alpha * (1.0 - i / (steps + 1.0)) / steps * 2.2
        rounded_rect(ctx, x - grow / 2, y + offset - grow / 2, w + grow, h + grow, r + grow / 2)
        ctx.set_source_rgba(0.10, 0.14, 0.22, a)
        ctx.fill()


def vertical_gradient(y0, y1, stops):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    for offset, color in stops:
        if len(color) == 4:
            grad.add_color_stop_rgba(offset, *color)
        else:
            grad.add_color_stop_rgb(offset, *color)
    return grad


def glossy_shape(ctx, x, y, w, h, r, face, edge, border=None, shadow=True, gloss=True, lift=0.25,
                 gloss_alpha=0.45):
    """The shape every button and panel shares: shadow, rim, face gradient, top gloss.

    lift is how much lighter the face is at its top; gloss_alpha how white the gloss starts.
    """
    if border is None:
        border = max(2.0, min(w, h) * 0.06)
    if shadow:
        soft_shadow(ctx, x, y, w, h, r, offset=max(2.0, h * 0.05), spread=max(3.0, min(w, h) * 0.07))
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    ix, iy, iw, ih = x + border, y + border, w - 2 * border, h - 2 * border * 1.6
    ir = max(0.0, r - border)
    rounded_rect(ctx, ix, iy, iw, ih, ir)
    ctx.set_source(vertical_gradient(iy, iy + ih, [(0.0, palette.lighten(face, lift)), (1.0, face)]))
    ctx.fill()
    if gloss:
        rounded_rect(ctx, ix + iw * 0.06, iy + ih * 0.06, iw * 0.88, ih * 0.42, ir * 0.8)
        ctx.set_source(vertical_gradient(iy, iy + ih * 0.5, [(0.0, (1, 1, 1, gloss_alpha)),
                                                             (1.0, (1, 1, 1, gloss_alpha / 9.0))]))
        ctx.fill()
    return ix, iy, iw, ih


def _layout(ctx, text, px, bold, family):
    layout = PangoCairo.create_layout(ctx)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    PangoCairo.context_set_font_options(layout.get_context(), options)
    desc = Pango.FontDescription()
    desc.set_family(family)
    desc.set_weight(Pango.Weight.BOLD if bold else Pango.Weight.NORMAL)
    desc.set_absolute_size(px * Pango.SCALE)
    layout.set_font_description(desc)
    layout.set_alignment(Pango.Alignment.CENTER)
    layout.set_text(text, -1)
    return layout


def text(ctx, value, cx, cy, px, color, bold=True, max_w=None, max_h=None,
         family=None, outline=None, outline_w=0.0, ground=None, measure=True):
    """Centred text, shrunk until it fits max_w x max_h; returns the size used.

    Raises ContrastError when the picture behind the text's box does not let it stand out
    (see contrast_share; ground is what shows through transparent pixels). measure=False is
    for text on a transparent ground whose backdrop only its screen knows: the layout check
    measures those where they are shown.
    """
    family = family or palette.CJK_FONT
    size = float(px)
    while True:
        layout = _layout(ctx, value, size, bold, family)
        ink, logical = layout.get_pixel_extents()
        fits_w = max_w is None or logical.width <= max_w
        fits_h = max_h is None or logical.height <= max_h
        if (fits_w and fits_h) or size <= 6:
            break
        size *= 0.94
    x = cx - logical.width / 2.0 - logical.x
    y = cy - logical.height / 2.0 - logical.y
    if measure and value.strip():
        share = contrast_share(ctx, x + logical.x, y + logical.y, logical.width, logical.height,
                               color[:3], ground)
        if share < MIN_SHARE:
            raise ContrastError("text '%s' stands out (%.1f:1) against only %.0f %% of the pixels behind it"
                                % (value, MIN_CONTRAST, 100 * share))
    ctx.move_to(x, y)
    if outline is not None and outline_w > 0:
        PangoCairo.layout_path(ctx, layout)
        ctx.set_source_rgb(*outline)
        ctx.set_line_width(outline_w * 2)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
        ctx.move_to(x, y)
    ctx.set_source_rgba(*(tuple(color) + ((1.0,) if len(color) == 3 else ())))
    PangoCairo.show_layout(ctx, layout)
    ctx.new_path()
    return size


def emoji(ctx, glyphs, cx, cy, size):
    """Draws emoji at the font's own strike and scales it to size x size, centred."""
    strike = palette.EMOJI_STRIKE_PX
    layout = _layout(ctx, glyphs, strike, False, palette.EMOJI_FONT)
    ink, logical = layout.get_pixel_extents()
    extent = max(ink.width, ink.height, 1)
    scale = size / float(extent)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(scale, scale)
    ctx.move_to(-ink.x - ink.width / 2.0, -ink.y - ink.height / 2.0)
    PangoCairo.show_layout(ctx, layout)
    ctx.new_path()
    ctx.restore()


def star(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    ctx.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def arrow(ctx, cx, cy, size, direction):
    """A chunky rounded arrow pointing 'left', 'right', 'up' or 'down'."""
    angle = {"right": 0.0, "down": math.pi / 2, "left": math.pi, "up": -math.pi / 2}[direction]
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    s = size / 2.0
    ctx.move_to(s * 0.95, 0)
    ctx.line_to(s * 0.05, -s * 0.85)
    ctx.line_to(s * 0.05, -s * 0.38)
    ctx.line_to(-s * 0.9, -s * 0.38)
    ctx.line_to(-s * 0.9, s * 0.38)
    ctx.line_to(s * 0.05, s * 0.38)
    ctx.line_to(s * 0.05, s * 0.85)
    ctx.close_path()
    ctx.restore()


def tick(ctx, cx, cy, size):
    s = size / 2.0
    ctx.move_to(cx - s * 0.75, cy + s * 0.02)
    ctx.line_to(cx - s * 0.22, cy + s * 0.55)
    ctx.line_to(cx + s * 0.8, cy - s * 0.6)


def cross(ctx, cx, cy, size):
    s = size / 2.0 * 0.62
    ctx.move_to(cx - s, cy - s)
    ctx.line_to(cx + s, cy + s)
    ctx.move_to(cx + s, cy - s)
    ctx.line_to(cx - s, cy + s)


def _pace_fill(ctx, fill, edge, width):
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_line_width(width)
    ctx.set_line_join(1)
    ctx.set_source_rgb(*edge)
    ctx.stroke()


def snail(ctx, cx, cy, size, fill, edge):
    """A snail crawling left: the slow pace."""
    s = size / 2.0
    w = max(2, size * 0.035)
    # Foot, with the head raised at its left end.
    ctx.move_to(cx + s * 0.85, cy + s * 0.62)
    ctx.line_to(cx - s * 0.55, cy + s * 0.62)
    ctx.curve_to(cx - s * 0.85, cy + s * 0.62, cx - s * 0.95, cy + s * 0.2, cx - s * 0.72, cy - s * 0.05)
    ctx.curve_to(cx - s * 0.5, cy - s * 0.2, cx - s * 0.38, cy + s * 0.1, cx - s * 0.3, cy + s * 0.36)
    ctx.line_to(cx + s * 0.85, cy + s * 0.36)
    ctx.close_path()
    _pace_fill(ctx, fill, edge, w)
    for tip in ((-0.95, -0.55), (-0.62, -0.6)):
        ctx.move_to(cx - s * 0.7, cy - s * 0.05)
        ctx.line_to(cx + s * tip[0], cy + s * tip[1])
        ctx.set_line_width(w * 1.4)
        ctx.set_line_cap(1)
        ctx.set_source_rgb(*edge)
        ctx.stroke()
        ctx.arc(cx + s * tip[0], cy + s * tip[1], s * 0.08, 0, 2 * math.pi)
        ctx.fill()
    # The shell and its spiral.
    ctx.arc(cx + s * 0.22, cy - s * 0.02, s * 0.48, 0, 2 * math.pi)
    _pace_fill(ctx, fill, edge, w)
    ctx.new_path()
    steps = 60
    for i in range(steps + 1):
        a = i / float(steps) * 4.2 * math.pi
        r = s * 0.38 * (1 - i / float(steps) * 0.9)
        x, y = cx + s * 0.22 + r * math.cos(a), cy - s * 0.02 + r * math.sin(a)
        ctx.move_to(x, y) if i == 0 else ctx.line_to(x, y)
    ctx.set_line_width(w)
    ctx.set_source_rgb(*edge)
    ctx.stroke()


def walker(ctx, cx, cy, size, fill, edge):
    """A child walking: the ordinary pace."""
    s = size / 2.0
    limbs = [((0.0, -0.2), (0.0, 0.3)),                                 # body
             ((0.0, -0.1), (-0.38, 0.12)), ((0.0, -0.1), (0.36, 0.08)),  # arms
             ((0.0, 0.3), (-0.32, 0.88)), ((0.0, 0.3), (0.35, 0.85))]    # legs
    for width, colour in ((size * 0.2, edge), (size * 0.12, fill)):
        for (x0, y0), (x1, y1) in limbs:
            ctx.move_to(cx + s * x0, cy + s * y0)
            ctx.line_to(cx + s * x1, cy + s * y1)
        ctx.set_line_width(width)
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        ctx.set_source_rgb(*colour)
        ctx.stroke()
    ctx.arc(cx, cy - s * 0.58, s * 0.28, 0, 2 * math.pi)
    _pace_fill(ctx, fill, edge, max(2, size * 0.04))


def rabbit(ctx, cx, cy, size, fill, edge):
    """A rabbit leaping right: the quick pace."""
    s = size / 2.0
    w = max(2, size * 0.035)
    for ex, angle in ((0.42, -0.5), (0.6, -0.25)):
        ctx.save()
        ctx.translate(cx + s * ex, cy - s * 0.55)
        ctx.rotate(angle)
        ctx.scale(s * 0.13, s * 0.42)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        _pace_fill(ctx, fill, edge, w)
    ctx.save()
    ctx.translate(cx - s * 0.12, cy + s * 0.25)
    ctx.rotate(-0.2)
    ctx.scale(s * 0.62, s * 0.42)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    _pace_fill(ctx, fill, edge, w)
    ctx.arc(cx + s * 0.55, cy - s * 0.08, s * 0.3, 0, 2 * math.pi)
    _pace_fill(ctx, fill, edge, w)
    ctx.arc(cx - s * 0.78, cy + s * 0.2, s * 0.16, 0, 2 * math.pi)
    _pace_fill(ctx, fill, edge, w)
    ctx.set_source_rgb(*edge)
    ctx.arc(cx + s * 0.65, cy - s * 0.14, s * 0.06, 0, 2 * math.pi)
    ctx.fill()
