"""The picture of one word: its emoji on a soft round ground, or else a word card."""

import math

import draw
import emoji_map
import palette as P

_TONES = ("sky", "sun", "grass", "coral", "plum")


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


def draw_word(ctx, w, h, word, seq):
    """word: {"en", "cn"}; seq picks the ground colour so neighbouring cards differ."""
    face, edge = P.TONES[_TONES[seq % len(_TONES)]]
    glyphs = emoji_map.emoji_for(word["en"])
    if glyphs and has_glyphs(ctx, glyphs):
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
        draw.emoji(ctx, glyphs, cx, cy, r * 1.35)
        return True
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
        draw.text(ctx, word["cn"], w / 2.0, y + bh * 0.76, 36, P.darken(edge, 0.15), max_w=bw - 48)
    return False
