"""Draws textbook pages with Cairo and Pango.

draw_page(plan, page) returns the page as JPEG bytes and, per region, the
rectangle it covers and the box of the text printed inside it (both in page
pixels, (x1, y1, x2, y2), y downwards).
"""

import io
import math

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402
from PIL import Image  # noqa: E402

from reader_mapping import PAGE_HEIGHT, PAGE_WIDTH  # noqa: E402

LATIN = "DejaVu Sans"
CJK = "Noto Sans CJK SC"
JPEG_QUALITY = 88

PAPER = (1.0, 0.976, 0.925)
INK = (0.16, 0.18, 0.25)
SOFT_INK = (0.42, 0.44, 0.5)
UNIT_COLOURS = [
    (0.96, 0.52, 0.33), (0.25, 0.63, 0.85), (0.38, 0.72, 0.42), (0.62, 0.45, 0.82),
    (0.95, 0.70, 0.20), (0.90, 0.40, 0.55), (0.20, 0.68, 0.68), (0.55, 0.60, 0.25),
]
BUBBLE_FILLS = [(1.0, 1.0, 1.0), (0.93, 0.97, 1.0)]

HEADER_HEIGHT = 96
BODY_TOP = 178
BODY_BOTTOM = 836
TEXT_PAD = 14
BUBBLE_GAP = 14


def _rounded(cr, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def _layout(cr, text, family, size, bold=False, width=None, align=Pango.Alignment.LEFT):
    layout = PangoCairo.create_layout(cr)
    desc = Pango.FontDescription.from_string(family)
    desc.set_absolute_size(size * Pango.SCALE)
    if bold:
        desc.set_weight(Pango.Weight.BOLD)
    layout.set_font_description(desc)
    if width is not None:
        layout.set_width(int(width * Pango.SCALE))
        layout.set_wrap(Pango.WrapMode.WORD_CHAR)
    layout.set_alignment(align)
    # Plain text, never markup: a sentence is shown exactly as written.
    layout.set_text(text, -1)
    return layout


def _box(layout, x, y):
    """Union of the ink and logical extents of a layout drawn at (x, y)."""
    ink, logical = layout.get_pixel_extents()
    x1 = x + min(ink.x, logical.x)
    y1 = y + min(ink.y, logical.y)
    x2 = x + max(ink.x + ink.width, logical.x + logical.width)
    y2 = y + max(ink.y + ink.height, logical.y + logical.height)
    return (x1, y1, x2, y2)


def _show(cr, layout, x, y, colour):
    cr.set_source_rgb(*colour)
    cr.move_to(x, y)
    PangoCairo.show_layout(cr, layout)
    return _box(layout, x, y)


def _centred(cr, text, family, size, y, colour, bold=False):
    layout = _layout(cr, text, family, size, bold)
    w = layout.get_pixel_extents()[1].width
    return _show(cr, layout, (PAGE_WIDTH - w) / 2, y, colour)


def _paper(cr, colour):
    cr.set_source_rgb(*PAPER)
    cr.paint()
    cr.set_source_rgb(*colour)
    cr.rectangle(0, 0, PAGE_WIDTH, HEADER_HEIGHT)
    cr.fill()
    # A scalloped edge under the header band.
    for i in range(0, PAGE_WIDTH + 30, 30):
        cr.arc(i, HEADER_HEIGHT, 15, 0, math.pi)
        cr.fill()
    cr.set_source_rgba(*colour, 0.12)
    cr.arc(PAGE_WIDTH - 40, PAGE_HEIGHT - 30, 120, 0, 2 * math.pi)
    cr.fill()
    cr.arc(30, PAGE_HEIGHT - 10, 70, 0, 2 * math.pi)
    cr.fill()


def _header(cr, colour, heading, subtitle, number):
    _paper(cr, colour)
    _centred(cr, heading, LATIN, 38, 22, (1, 1, 1), bold=True)
    if subtitle:
        layout = _layout(cr, subtitle, LATIN, 28, bold=True)
        w = layout.get_pixel_extents()[1].width
        h = layout.get_pixel_extents()[1].height
        x = (PAGE_WIDTH - w) / 2
        cr.set_source_rgb(*colour)
        _rounded(cr, x - 22, 122, w + 44, h + 14, (h + 14) / 2)
        cr.fill()
        _show(cr, layout, x, 129, (1, 1, 1))
    _centred(cr, str(number), LATIN, 22, PAGE_HEIGHT - 46, SOFT_INK, bold=True)


def _star(cr, cx, cy, r, colour):
    cr.set_source_rgb(*colour)
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.45
        angle = -math.pi / 2 + i * math.pi / 5
        (cr.move_to if i == 0 else cr.line_to)(cx + radius * math.cos(angle), cy + radius * math.sin(angle))
    cr.close_path()
    cr.fill()


def _cover(cr, plan, page):
    book = plan.book
    colour = UNIT_COLOURS[(book.index - 1) % len(UNIT_COLOURS)]
    cr.set_source_rgb(*colour)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.18)
    for i, (x, y, r) in enumerate([(90, 120, 70), (520, 200, 110), (120, 760, 130), (500, 820, 60)]):
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgb(*PAPER)
    _rounded(cr, 60, 250, 480, 400, 40)
    cr.fill()
    _centred(cr, "English", LATIN, 64, 290, colour, bold=True)
    _centred(cr, book.name, CJK, 60, 400, INK, bold=True)
    _centred(cr, "Grade %d  ·  Volume %d" % (book.grade, book.volume), LATIN, 28, 520, SOFT_INK)
    for i, x in enumerate((200, 250, 300, 350, 400)):
        _star(cr, x, 610, 16 if i % 2 else 12, UNIT_COLOURS[(book.index + i) % len(UNIT_COLOURS)])
    _centred(cr, "wordfinch", LATIN, 30, 780, (1, 1, 1), bold=True)
    return []


def _contents(cr, plan, page):
    colour = UNIT_COLOURS[(plan.book.index - 1) % len(UNIT_COLOURS)]
    _header(cr, colour, "Contents", "目录", page.number)
    rows = list(zip([u.title for u in plan.book.units], plan.unit_start_pages))
    rows.append(("Words", plan.word_start))
    step = min(70, (BODY_BOTTOM - BODY_TOP - 10) / len(rows))
    size = 26 if step >= 56 else 22
    for i, (title, number) in enumerate(rows):
        y = BODY_TOP + 20 + i * step
        cr.set_source_rgb(*UNIT_COLOURS[i % len(UNIT_COLOURS)])
        cr.arc(70, y + step / 2 - 6, 9, 0, 2 * math.pi)
        cr.fill()
        title_size = size
        layout = _layout(cr, title, LATIN, title_size)
        while layout.get_pixel_extents()[1].width > 400 and title_size > 14:
            title_size -= 1
            layout = _layout(cr, title, LATIN, title_size)
        th = layout.get_pixel_extents()[1].height
        _show(cr, layout, 95, y + step / 2 - 6 - th / 2, INK)
        num = _layout(cr, str(number), LATIN, size, bold=True)
        w = num.get_pixel_extents()[1].width
        nh = num.get_pixel_extents()[1].height
        _show(cr, num, 540 - w, y + step / 2 - 6 - nh / 2, colour)
    return []


def _fit_bubbles(cr, texts, width, size):
    while True:
        layouts = [_layout(cr, t, LATIN, size, width=width) for t in texts]
        heights = [lay.get_pixel_extents()[1].height + 2 * TEXT_PAD for lay in layouts]
        total = sum(heights) + BUBBLE_GAP * (len(texts) - 1)
        if total <= BODY_BOTTOM - BODY_TOP or size <= 14:
            return layouts, heights, total
        size -= 2


def _text(cr, plan, page):
    unit_no = next(i for i, start in enumerate(plan.unit_start_pages + [10 ** 6], start=0)
                   if start > page.number)
    colour = UNIT_COLOURS[(unit_no - 1) % len(UNIT_COLOURS)]
    _header(cr, colour, page.unit_title, page.title, page.number)
    layouts, heights, total = _fit_bubbles(cr, [r.en for r in page.regions], 400, 27)
    y = BODY_TOP + (BODY_BOTTOM - BODY_TOP - total) / 2
    out = []
    for n, (layout, h) in enumerate(zip(layouts, heights)):
        logical = layout.get_pixel_extents()[1]
        w = logical.width + 2 * TEXT_PAD + 8
        left_side = n % 2 == 0
        avatar_x = 50 if left_side else PAGE_WIDTH - 50
        x = 88 if left_side else PAGE_WIDTH - 88 - w
        cr.set_source_rgb(*UNIT_COLOURS[(unit_no + (0 if left_side else 3)) % len(UNIT_COLOURS)])
        cr.arc(avatar_x, y + 24, 22, 0, 2 * math.pi)
        cr.fill()
        cr.set_source_rgb(1, 1, 1)
        cr.arc(avatar_x - 7, y + 19, 3.5, 0, 2 * math.pi)
        cr.arc(avatar_x + 7, y + 19, 3.5, 0, 2 * math.pi)
        cr.fill()
        cr.set_line_width(2.5)
        cr.arc(avatar_x, y + 27, 9, 0.15 * math.pi, 0.85 * math.pi)
        cr.stroke()
        _rounded(cr, x, y, w, h, 18)
        cr.set_source_rgb(*BUBBLE_FILLS[n % 2])
        cr.fill_preserve()
        cr.set_source_rgb(*colour)
        cr.set_line_width(2)
        cr.stroke()
        text_box = _show(cr, layout, x + TEXT_PAD + 4, y + TEXT_PAD, INK)
        out.append(((x, y, x + w, y + h), text_box))
        y += h + BUBBLE_GAP
    return out


def _words(cr, plan, page):
    colour = UNIT_COLOURS[(page.regions[0].word[0] - 1) % len(UNIT_COLOURS)]
    _header(cr, colour, page.title, page.unit_title, page.number)
    count = len(page.regions)
    step = (BODY_BOTTOM - BODY_TOP) / count
    h = min(72, step - 10)
    out = []
    for n, region in enumerate(page.regions):
        y = BODY_TOP + n * step + (step - h) / 2
        unit_colour = UNIT_COLOURS[(region.word[0] - 1) % len(UNIT_COLOURS)]
        x, w = 50, 500
        _rounded(cr, x, y, w, h, h / 2)
        cr.set_source_rgb(1, 1, 1)
        cr.fill_preserve()
        cr.set_source_rgb(*unit_colour)
        cr.set_line_width(2)
        cr.stroke()
        cr.arc(x + h / 2, y + h / 2, h / 2 - 8, 0, 2 * math.pi)
        cr.fill()
        tag = _layout(cr, "%d" % region.word[0], LATIN, 18, bold=True)
        tw = tag.get_pixel_extents()[1].width
        th = tag.get_pixel_extents()[1].height
        _show(cr, tag, x + h / 2 - tw / 2, y + h / 2 - th / 2, (1, 1, 1))
        size = 30
        en = _layout(cr, region.en, LATIN, size, bold=True)
        while en.get_pixel_extents()[1].width > 230 and size > 16:
            size -= 2
            en = _layout(cr, region.en, LATIN, size, bold=True)
        eh = en.get_pixel_extents()[1].height
        en_box = _show(cr, en, x + h + 6, y + (h - eh) / 2, INK)
        cn_size = 22
        cn = _layout(cr, region.cn, CJK, cn_size)
        while cn.get_pixel_extents()[1].width > 180 and cn_size > 15:
            cn_size -= 1
            cn = _layout(cr, region.cn, CJK, cn_size)
        if cn.get_pixel_extents()[1].width > 180:
            cn = _layout(cr, region.cn, CJK, cn_size, width=180)
        ch = cn.get_pixel_extents()[1].height
        _show(cr, cn, x + 312, y + (h - ch) / 2, SOFT_INK)
        out.append(((x, y, x + w, y + h), en_box))
    return out


DRAWERS = {"cover": _cover, "contents": _contents, "text": _text, "words": _words}


def draw_page(plan, page):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, PAGE_WIDTH, PAGE_HEIGHT)
    cr = cairo.Context(surface)
    boxes = DRAWERS[page.kind](cr, plan, page)
    surface.flush()
    image = Image.frombuffer("RGB", (PAGE_WIDTH, PAGE_HEIGHT), bytes(surface.get_data()), "raw", "BGRX",
                             surface.get_stride(), 1)
    out = io.BytesIO()
    image.save(out, "JPEG", quality=JPEG_QUALITY, optimize=True)
    return out.getvalue(), boxes
