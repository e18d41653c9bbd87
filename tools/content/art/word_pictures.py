"""The picture of one word: its figure on a soft round ground, or else a word card."""

import hashlib
import math

import cairo

import draw
import figures
import palette as P

_TONES = ("sky", "sun", "grass", "coral", "plum")


class PictureError(Exception):
    pass


def has_glyphs(ctx, glyphs):
    """True when the emoji font draws every glyph, so no box ever stands in for a picture."""
    layout = draw._layout(ctx, glyphs, P.EMOJI_STRIKE_PX, False, P.EMOJI_FONT)
    if layout.get_unknown_glyphs_count() > 0:
        return False
    return layout.get_line(0).runs is not None and all(
        run.item.analysis.font.describe().get_family() == P.EMOJI_FONT
        for run in _runs(layout))


def _runs(layout):
    it = layout.get_iter()
    while True:
        run = it.get_run()
        if run is not None:
            yield run
        if not it.next_run():
            break


def _ground(ctx, w, h, face, edge):
    cx, cy = w / 2.0, h / 2.0
    r = min(w, h) / 2.0 - 8
    ctx.arc(cx, cy + 5, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0.1, 0.14, 0.22, 0.15)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(draw.vertical_gradient(cy - r, cy + r, [(0, P.lighten(face, 0.75)), (1, P.lighten(face, 0.5))]))
    ctx.fill_preserve()
    ctx.set_line_width(6)
    ctx.set_source_rgb(*P.lighten(edge, 0.2))
    ctx.stroke()


def draw_word(ctx, w, h, word, seq, spec):
    """word: {"en", "cn"}; spec: its entry of the picture table; seq picks the ground colour.

    Returns the digest of the figure alone (None for a word card): two words whose
    figures have the same digest show the same picture whatever their grounds.
    """
    face, edge = P.TONES[_TONES[seq % len(_TONES)]]
    try:
        kind = figures.kind_of(spec)
    except figures.FigureError as e:
        raise PictureError("picture of '%s' (%s) %s" % (word["en"], word["cn"], e))
    if kind == "card":
        _card(ctx, w, h, word, face, edge)
        return None

    def check(glyphs):
        if not has_glyphs(ctx, glyphs):
            raise PictureError("the emoji font cannot draw %r for '%s'" % (glyphs, word["en"]))

    figure, fctx = draw.new_canvas(w, h)
    figures.draw_figure(fctx, w, h, spec, check)
    figure.flush()
    _ground(ctx, w, h, face, edge)
    ctx.set_source_surface(figure, 0, 0)
    ctx.paint()
    return hashlib.sha256(bytes(figure.get_data())).hexdigest()


def _card(ctx, w, h, word, face, edge):
    m = 10
    x, y, bw, bh = m, m, w - 2 * m, h - 2 * m - 6
    draw.soft_shadow(ctx, x, y, bw, bh, 30, offset=5, spread=8, alpha=0.25)
    draw.rounded_rect(ctx, x, y, bw, bh, 30)
    ctx.set_source_rgb(*edge)
    ctx.fill()
    draw.rounded_rect(ctx, x + 7, y + 7, bw - 14, bh - 14, 24)
    ctx.set_source(draw.vertical_gradient(y, y + bh, [(0, P.lighten(face, 0.8)), (1, P.lighten(face, 0.6))]))
    ctx.fill()
    # Index-card ruling and a star sticker, so a word card still looks like a picture.
    ctx.set_line_width(2)
    ctx.set_source_rgba(*edge, 0.25)
    for i in range(1, 4):
        ly = y + 7 + (bh - 14) * i / 4.0
        ctx.move_to(x + 24, ly)
        ctx.line_to(x + bw - 24, ly)
    ctx.stroke()
    draw.star(ctx, x + bw - 34, y + 34, 20, 9)
    ctx.set_source_rgb(*P.SUN)
    ctx.fill()
    draw.text(ctx, word["en"], w / 2.0, y + bh * 0.42, 64, P.NAVY, family=P.LATIN_FONT,
              max_w=bw - 48, max_h=bh * 0.5)
    if word.get("cn"):
        # Darkened until it reads on the card's ruled face whatever the card's colour.
        ink = P.readable_ink(P.darken(edge, 0.15), P.darken(P.lighten(face, 0.6), 0.1), ratio=5.5)
        draw.text(ctx, word["cn"], w / 2.0, y + bh * 0.76, 36, ink, max_w=bw - 48)


def same_picture_pairs(pictures):
    """pictures: [(label, digest or None)] of one book -> [(label, label)] that share a figure."""
    first = {}
    pairs = []
    for label, digest in pictures:
        if digest is None:
            continue
        if digest in first:
            pairs.append((first[digest], label))
        else:
            first[digest] = label
    return pairs


def contact_sheet(path, title, entries, thumb=0.5):
    """entries: [(png path, english, chinese)] -> one PNG with every picture and its word under it."""
    columns = 10
    tw, th = int(300 * thumb), int(260 * thumb)
    cell_w, cell_h = tw + 10, th + 52
    rows = (len(entries) + columns - 1) // columns
    width, height = columns * cell_w + 20, rows * cell_h + 70
    surface, ctx = draw.new_canvas(width, height)
    ctx.set_source_rgb(*P.WHITE)
    ctx.paint()
    draw.text(ctx, title, width / 2.0, 30, 30, P.NAVY)
    for i, (png, en, cn) in enumerate(entries):
        x, y = 10 + (i % columns) * cell_w, 60 + (i // columns) * cell_h
        image = cairo.ImageSurface.create_from_png(png)
        ctx.save()
        ctx.translate(x + 5, y)
        ctx.scale(tw / float(image.get_width()), th / float(image.get_height()))
        ctx.set_source_surface(image, 0, 0)
        ctx.paint()
        ctx.restore()
        draw.text(ctx, en, x + cell_w / 2.0, y + th + 12, 15, P.NAVY, family=P.LATIN_FONT, max_w=cell_w - 6)
        draw.text(ctx, cn, x + cell_w / 2.0, y + th + 34, 13, P.readable_ink(P.GREY_DEEP, P.WHITE), bold=False, max_w=cell_w - 6)
    draw.save_png(surface, path)
