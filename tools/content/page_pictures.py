"""Draws textbook pages with Cairo and Pango.

draw_page(plan, page) returns the page as JPEG bytes and, per region, the
rectangle it covers and the box of the text printed inside it (both in page
pixels, (x1, y1, x2, y2), y downwards). A dialogue page opens with its scene
picture; each line sits in a bubble carrying its speaker's face and name.

Every text is measured against the pixels it is drawn over: where less than
MIN_CLEAR_SHARE of them reach MIN_CONTRAST, drawing fails with PageError.
"""

import io
import math

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402
from PIL import Image  # noqa: E402

import page_scenes  # noqa: E402
import scene_plan  # noqa: E402
from reader_mapping import PAGE_HEIGHT, PAGE_WIDTH  # noqa: E402

LATIN = "DejaVu Sans"
CJK = "Noto Sans CJK SC"
JPEG_QUALITY = 88
MIN_CONTRAST = 4.5
MIN_CLEAR_SHARE = 0.95

PAPER = (1.0, 0.976, 0.925)
INK = (0.16, 0.18, 0.25)
SOFT_INK = (0.42, 0.44, 0.5)
WHITE = (1.0, 1.0, 1.0)
UNIT_COLOURS = [
    (0.96, 0.52, 0.33), (0.25, 0.63, 0.85), (0.38, 0.72, 0.42), (0.62, 0.45, 0.82),
    (0.95, 0.70, 0.20), (0.90, 0.40, 0.55), (0.20, 0.68, 0.68), (0.55, 0.60, 0.25),
]

# Regions stay inside these picture rows, clear of the translation bands (with a margin).
REGION_TOP = 116
REGION_BOTTOM = 780
MARGIN = 12
TEXT_PAD = 14
AVATAR_COLUMN = 84


class PageError(Exception):
    pass


def luminance(colour):
    """WCAG relative luminance of an (r, g, b) colour in 0..1."""
    def channel(c):
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def deep(colour, against=WHITE, ratio=5.0):
    """The colour darkened until text in `against` on it (or it on `against`) reaches ratio."""
    out = colour
    while contrast(out, against) < ratio:
        out = tuple(c * 0.95 for c in out)
    return out


def unit_colour(n):
    return UNIT_COLOURS[(n - 1) % len(UNIT_COLOURS)]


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


def _size(layout):
    logical = layout.get_pixel_extents()[1]
    return logical.width, logical.height


def _fitted(cr, text, family, size, width, bold=False, low=14, lines=1, align=Pango.Alignment.LEFT):
    """The largest layout of text from size down to low that fits width in at most `lines` lines."""
    for s in range(size, low - 1, -1):
        layout = _layout(cr, text, family, s, bold, width=width if lines > 1 else None, align=align)
        if _size(layout)[0] <= width and layout.get_line_count() <= lines:
            return layout
    return _layout(cr, text, family, low, bold, width=width, align=align)


def _box(layout, x, y):
    """Union of the ink and logical extents of a layout drawn at (x, y)."""
    ink, logical = layout.get_pixel_extents()
    x1 = x + min(ink.x, logical.x)
    y1 = y + min(ink.y, logical.y)
    x2 = x + max(ink.x + ink.width, logical.x + logical.width)
    y2 = y + max(ink.y + ink.height, logical.y + logical.height)
    return (x1, y1, x2, y2)


class _Page:
    """One page being drawn: its context, and the texts whose ground is too close to their colour."""

    def __init__(self, plan, page):
        self.plan, self.page = plan, page
        self.surface = cairo.ImageSurface(cairo.FORMAT_RGB24, PAGE_WIDTH, PAGE_HEIGHT)
        self.cr = cairo.Context(self.surface)
        self.faults = []
        # What the page's scene drew (see scene_facts), empty on pages without one.
        self.drawn = []
        # (text, box) of every text drawn, for the checks of the whole page.
        self.shown = []

    def clear_share(self, box, colour):
        """Share of the pixels inside box whose contrast with colour reaches MIN_CONTRAST."""
        x1, y1 = max(0, int(box[0])), max(0, int(box[1]))
        x2, y2 = min(PAGE_WIDTH, int(math.ceil(box[2]))), min(PAGE_HEIGHT, int(math.ceil(box[3])))
        if x2 <= x1 or y2 <= y1:
            return 0.0
        w, h = x2 - x1, y2 - y1
        ground = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
        gc = cairo.Context(ground)
        gc.set_source_surface(self.surface, -x1, -y1)
        gc.paint()
        ground.flush()
        image = Image.frombuffer("RGB", (w, h), bytes(ground.get_data()), "raw", "BGRX", ground.get_stride(), 1)
        clear = sum(n for n, rgb in image.getcolors(w * h)
                    if contrast(tuple(c / 255.0 for c in rgb), colour) >= MIN_CONTRAST)
        return clear / float(w * h)

    def show(self, layout, x, y, colour):
        box = _box(layout, x, y)
        share = self.clear_share(box, colour)
        if share < MIN_CLEAR_SHARE:
            self.faults.append("book %d page %d: %r has contrast %.1f:1 on only %d %% of its ground" % (
                self.plan.book.index, self.page.number, layout.get_text(), MIN_CONTRAST, round(share * 100)))
        if not (0 <= box[0] and box[2] <= PAGE_WIDTH and 0 <= box[1] and box[3] <= PAGE_HEIGHT):
            self.faults.append("book %d page %d: %r runs off the page" % (
                self.plan.book.index, self.page.number, layout.get_text()))
        self.shown.append((layout.get_text(), box))
        cr = self.cr
        cr.set_source_rgb(*colour)
        cr.move_to(x, y)
        PangoCairo.show_layout(cr, layout)
        return box

    def centred(self, layout, y, colour, cx=PAGE_WIDTH / 2):
        return self.show(layout, cx - _size(layout)[0] / 2, y, colour)


def _paper(pg, colour):
    cr = pg.cr
    cr.set_source_rgb(*PAPER)
    cr.paint()
    cr.set_source_rgba(*colour, 0.12)
    cr.arc(PAGE_WIDTH - 40, PAGE_HEIGHT - 30, 120, 0, 2 * math.pi)
    cr.fill()
    cr.arc(30, PAGE_HEIGHT - 10, 70, 0, 2 * math.pi)
    cr.fill()


def _header(pg, colour, heading, subtitle, number):
    """The unit's band and the page's title; returns the first free row below them.

    A heading too wide for the page is set smaller, then on two lines, never cut or off the page.
    """
    cr = pg.cr
    band = deep(colour)
    _paper(pg, colour)
    width = PAGE_WIDTH - 2 * 24
    layout = _fitted(cr, heading, LATIN, 34, width, bold=True, low=24)
    if _size(layout)[0] > width:
        layout = _fitted(cr, heading, LATIN, 30, width, bold=True, low=16, lines=2, align=Pango.Alignment.CENTER)
    th = _size(layout)[1]
    height = max(84, th + 30)
    cr.set_source_rgb(*band)
    cr.rectangle(0, 0, PAGE_WIDTH, height)
    cr.fill()
    # A scalloped edge under the band.
    for i in range(0, PAGE_WIDTH + 30, 30):
        cr.arc(i, height, 15, 0, math.pi)
        cr.fill()
    if layout.get_line_count() > 1:
        layout.set_width(int(width * Pango.SCALE))
        pg.show(layout, 24, (height - th) / 2, WHITE)
    else:
        pg.centred(layout, (height - th) / 2, WHITE)
    top = height + 22
    if subtitle:
        pill = _fitted(cr, subtitle, LATIN, 26, PAGE_WIDTH - 80, bold=True, low=16)
        w, h = _size(pill)
        x = (PAGE_WIDTH - w) / 2
        cr.set_source_rgb(*band)
        _rounded(cr, x - 20, top, w + 40, h + 10, (h + 10) / 2)
        cr.fill()
        pg.show(pill, x, top + 5, WHITE)
        top += h + 10
    pg.centred(_layout(cr, str(number), LATIN, 22, bold=True), PAGE_HEIGHT - 46, SOFT_INK)
    return top + 10


def _star(cr, cx, cy, r, colour):
    cr.set_source_rgb(*colour)
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.45
        angle = -math.pi / 2 + i * math.pi / 5
        (cr.move_to if i == 0 else cr.line_to)(cx + radius * math.cos(angle), cy + radius * math.sin(angle))
    cr.close_path()
    cr.fill()


def _cover(pg):
    book = pg.plan.book
    cr = pg.cr
    colour = unit_colour(book.index)
    cr.set_source_rgb(*deep(colour, ratio=5.5))
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.14)
    for x, y, r in [(90, 120, 70), (520, 200, 110), (60, 800, 90), (560, 700, 60)]:
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgb(*PAPER)
    _rounded(cr, 60, 250, 480, 400, 40)
    cr.fill()
    pg.centred(_layout(cr, "English", LATIN, 64, bold=True), 290, deep(colour, PAPER))
    pg.centred(_layout(cr, book.name, CJK, 60, bold=True), 400, INK)
    pg.centred(_layout(cr, "Grade %d  ·  Volume %d" % (book.grade, book.volume), LATIN, 28), 520, SOFT_INK)
    for i, x in enumerate((200, 250, 300, 350, 400)):
        _star(cr, x, 610, 16 if i % 2 else 12, unit_colour(book.index + i + 1))
    pg.centred(_layout(cr, "wordfinch", LATIN, 30, bold=True), 780, WHITE)
    return []


def contents_rows(plan):
    """(title, page) of every row of the contents page: the units, then the word pages."""
    rows = list(zip([u.title for u in plan.book.units], plan.unit_start_pages))
    rows.append((WORDS_TITLE, plan.word_start))
    return rows


WORDS_TITLE = "Words"


def _contents(pg):
    plan, cr = pg.plan, pg.cr
    colour = unit_colour(plan.book.index)
    top = _header(pg, colour, "Contents", "目录", pg.page.number)
    rows = contents_rows(plan)
    step = min(70, (REGION_BOTTOM - top) / len(rows))
    size = 26 if step >= 56 else 22
    for i, (title, number) in enumerate(rows):
        mid = top + i * step + step / 2
        cr.set_source_rgb(*unit_colour(i + 1))
        cr.arc(70, mid, 9, 0, 2 * math.pi)
        cr.fill()
        layout = _fitted(cr, title, LATIN, size, 400, low=14)
        if _size(layout)[0] > 400:
            layout = _fitted(cr, title, LATIN, size, 400, low=12, lines=2)
        pg.show(layout, 95, mid - _size(layout)[1] / 2, INK)
        num = _layout(cr, str(number), LATIN, size, bold=True)
        w, h = _size(num)
        pg.show(num, 540 - w, mid - h / 2, deep(colour, PAPER))
    return []


class _Bubbles:
    """The dialogue's rows at one text size and avatar size: each bubble's layout and row height."""

    def __init__(self, cr, page, cast, size, radius):
        self.size, self.radius = size, radius
        self.name_size = 13 if radius >= 21 else 12
        self.text_width = PAGE_WIDTH - 2 * MARGIN - AVATAR_COLUMN - 10 - 2 * TEXT_PAD
        self.layouts = [_layout(cr, r.en, LATIN, size, width=self.text_width) for r in page.regions]
        self.names = [_fitted(cr, r.speaker, LATIN, self.name_size, AVATAR_COLUMN - 4, bold=True, low=9)
                      for r in page.regions]
        avatar = 2 * radius + 3 + max(_size(n)[1] for n in self.names)
        self.bubble_heights = [_size(lay)[1] + 2 * (TEXT_PAD - 3) for lay in self.layouts]
        self.heights = [max(avatar, h) for h in self.bubble_heights]

    def total(self, gap):
        return sum(self.heights) + gap * (len(self.heights) - 1)


def _dialogue_layout(cr, book_index, page, cast, top):
    """The largest scene and text that leave room for every bubble above REGION_BOTTOM."""
    tries = [(size, 23, range(250, 185, -10)) for size in (24, 23, 22, 21, 20)]
    tries += [(size, radius, range(190, 145, -10)) for size in (20, 19, 18, 17, 16) for radius in (21, 19)]
    for size, radius, scene_heights in tries:
        bubbles = _Bubbles(cr, page, cast, size, radius)
        for scene_h in scene_heights:
            first = max(top + scene_h + 12, REGION_TOP)
            if first + bubbles.total(6) <= REGION_BOTTOM:
                return scene_h, bubbles, first
    raise PageError("book %d page %d: its %d lines do not fit below a scene" % (
        book_index, page.number, len(page.regions)))


def _is_word_char(ch):
    """A character of a word as the app's text index reads words (content/text_occurrences)."""
    o = ord(ch)
    return (ch.isascii() and ch.isalnum()) or ch in "'\u2019-" or (0xC0 <= o <= 0x24F and o not in (0xD7, 0xF7))


def word_boxes(layout, text, x, y):
    """Each word of the text (runs of word characters, in order) as the page pixel rectangle
    (x1, y1, x2, y2) of its letters as the layout draws them at (x, y); a word broken over two
    lines gets the rectangle of both parts."""
    boxes = []
    starts = [i for i, ch in enumerate(text) if _is_word_char(ch) and (i == 0 or not _is_word_char(text[i - 1]))]
    for start in starts:
        end = start
        while end + 1 < len(text) and _is_word_char(text[end + 1]):
            end += 1
        rects = []
        for i in range(start, end + 1):
            r = layout.index_to_pos(len(text[:i].encode("utf-8")))
            rects.append((r.x, r.y, r.x + r.width, r.y + r.height))
        x1 = min(min(a, c) for a, _, c, _ in rects) / Pango.SCALE
        x2 = max(max(a, c) for a, _, c, _ in rects) / Pango.SCALE
        y1 = min(b for _, b, _, _ in rects) / Pango.SCALE
        y2 = max(d for _, _, _, d in rects) / Pango.SCALE
        boxes.append((x + x1, y + y1, x + x2, y + y2))
    return boxes


def _avatar(pg, person, x, y, radius, name):
    cr = pg.cr
    cr.arc(x, y, radius + 2.5, 0, 2 * math.pi)
    cr.set_source_rgb(*person.colour)
    cr.fill()
    cr.arc(x, y, radius, 0, 2 * math.pi)
    cr.set_source_rgb(*page_scenes.P.lighten(person.colour, 0.8))
    cr.fill()
    page_scenes._emoji(cr, person.face, x, y + 1, radius * 1.55)
    pg.centred(name, y + radius + 4, person.colour, cx=x)


def _check_scene(pg):
    plan, page = pg.plan, pg.page
    for fault in scene_plan.drawn_faults([r.en for r in page.regions], [r.speaker for r in page.regions],
                                         page.facts, pg.drawn):
        pg.faults.append("book %d page %d: %s" % (plan.book.index, page.number, fault))


# The picture of a dialogue page keeps at least this many rows below its bubbles for the scene.
MIN_SCENE_ROWS = 260
BUBBLE_GAP = 8


def _in_picture(pg, colour, top):
    """A textbook's dialogue page: one large picture, each line's bubble up in its sky or on its
    wall above the speaker, its tail pointing down at them. None when the lines leave the scene
    too little room (the page then puts the bubbles under a smaller picture)."""
    plan, page, cr = pg.plan, pg.page, pg.cr
    cast = plan.cast
    pic_x, pic_w = MARGIN + 4, PAGE_WIDTH - 2 * MARGIN - 8
    pic_y, pic_h = top, REGION_BOTTOM - top
    text_width = pic_w - 2 * TEXT_PAD - 60
    for size in (22, 21, 20, 19, 18, 17):
        layouts = [_layout(cr, r.en, LATIN, size, width=text_width) for r in page.regions]
        heights = [_size(lay)[1] + 2 * (TEXT_PAD - 5) for lay in layouts]
        reserve = 12 + sum(heights) + BUBBLE_GAP * (len(heights) - 1) + 16
        wall_room = page_scenes.wall_rows(pic_h, reserve) >= (0.3 * (pic_h - reserve)) if page.scene.get(
            "wall") else True
        if pic_h - reserve >= MIN_SCENE_ROWS and wall_room:
            break
    else:
        return None
    pg.drawn = page_scenes.draw_scene(cr, pic_x, pic_y, pic_w, pic_h, page.scene, cast, frame=deep(colour),
                                      reserve=reserve)
    figures = {}
    for d in pg.drawn:
        if d.get("figure"):
            figures.setdefault(d["kind"], d["box"])
    # Each speaker's name on a tag at their feet, as a textbook names its characters.
    for name in dict.fromkeys(r.speaker for r in page.regions):
        box = figures.get(name)
        if box is None:
            continue
        tag = _fitted(cr, name, LATIN, 13, 110, bold=True, low=9)
        tw, th = _size(tag)
        cx, ty = (box[0] + box[2]) / 2.0, min(box[3] + 3, pic_y + pic_h - th - 10)
        _rounded(cr, cx - tw / 2 - 6, ty - 3, tw + 12, th + 8, (th + 8) / 2)
        cr.set_source_rgb(*WHITE)
        cr.fill()
        pg.show(tag, cx - tw / 2, ty + 1, deep(cast[name].colour, WHITE, 4.6))
    y = pic_y + 12
    out = []
    for n, (region, layout, bh) in enumerate(zip(page.regions, layouts, heights)):
        person = cast[region.speaker]
        tw = _size(layout)[0]
        w = tw + 2 * TEXT_PAD + 4
        box = figures.get(region.speaker)
        # A narrator the picture does not show speaks from the left, their face beside the bubble.
        sx = (box[0] + box[2]) / 2.0 if box else pic_x + 40
        low, high = pic_x + (58 if box is None else 10), pic_x + pic_w - 10 - w
        x = min(max(sx - w / 2.0, low), high)
        if box is not None:
            tx = min(max(sx, x + 20), x + w - 20)
            cr.move_to(tx - 9, y + bh - 2)
            cr.line_to(tx + (6 if sx >= tx else -6), y + bh + 13)
            cr.line_to(tx + 9, y + bh - 2)
            cr.close_path()
            cr.set_source_rgb(*person.colour)
            cr.fill()
        else:
            cr.arc(pic_x + 30, y + bh / 2.0, 21, 0, 2 * math.pi)
            cr.set_source_rgb(*person.colour)
            cr.fill()
            cr.arc(pic_x + 30, y + bh / 2.0, 18.5, 0, 2 * math.pi)
            cr.set_source_rgb(*page_scenes.P.lighten(person.colour, 0.8))
            cr.fill()
            page_scenes._emoji(cr, person.face, pic_x + 30, y + bh / 2.0 + 1, 28)
        if box is None and n == next(i for i, r in enumerate(page.regions) if r.speaker == region.speaker):
            tag = _fitted(cr, region.speaker, LATIN, 10, 52, bold=True, low=7)
            _rounded(cr, pic_x + 30 - _size(tag)[0] / 2 - 5, y + bh / 2.0 + 16, _size(tag)[0] + 10,
                     _size(tag)[1] + 6, 5)
            cr.set_source_rgb(*WHITE)
            cr.fill()
            pg.show(tag, pic_x + 30 - _size(tag)[0] / 2, y + bh / 2.0 + 19, deep(person.colour, WHITE, 4.6))
        _rounded(cr, x, y, w, bh, 14)
        cr.set_source_rgb(*WHITE)
        cr.fill_preserve()
        cr.set_source_rgb(*person.colour)
        cr.set_line_width(2.5)
        cr.stroke()
        tx, ty = x + TEXT_PAD + 2, y + TEXT_PAD - 5
        text_box = pg.show(layout, tx, ty, INK)
        out.append(((x, y, x + w, y + bh), text_box, word_boxes(layout, region.en, tx, ty)))
        y += bh + BUBBLE_GAP
    _check_scene(pg)
    return out


def _text(pg):
    plan, page, cr = pg.plan, pg.page, pg.cr
    cast = plan.cast
    unit_no = next(i for i, start in enumerate(plan.unit_start_pages + [10 ** 6], start=0) if start > page.number)
    colour = unit_colour(unit_no)
    top = _header(pg, colour, page.unit_title, page.title, page.number)
    out = _in_picture(pg, colour, top)
    if out is not None:
        return out
    scene_h, bubbles, y = _dialogue_layout(cr, plan.book.index, page, cast, top)
    pg.drawn = page_scenes.draw_scene(cr, MARGIN + 4, top, PAGE_WIDTH - 2 * MARGIN - 8, scene_h, page.scene, cast,
                                      frame=deep(colour))
    _check_scene(pg)
    spare = REGION_BOTTOM - y - bubbles.total(6)
    gap = 6 + min(10, spare / max(1, len(page.regions) - 1))
    # Speakers take sides in the order they first speak, and keep them.
    sides = {}
    for region in page.regions:
        sides.setdefault(region.speaker, len(sides) % 2)
    out = []
    for region, layout, name, bh, rh in zip(page.regions, bubbles.layouts, bubbles.names,
                                            bubbles.bubble_heights, bubbles.heights):
        person = cast[region.speaker]
        tw = _size(layout)[0]
        w = tw + 2 * TEXT_PAD + 4
        left = sides[region.speaker] == 0
        column_x = MARGIN + AVATAR_COLUMN / 2 if left else PAGE_WIDTH - MARGIN - AVATAR_COLUMN / 2
        x = MARGIN + AVATAR_COLUMN + 6 if left else PAGE_WIDTH - MARGIN - AVATAR_COLUMN - 6 - w
        by = y + (rh - bh) / 2
        avatar_h = 2 * bubbles.radius + 3 + _size(name)[1]
        _avatar(pg, person, column_x, y + (rh - avatar_h) / 2 + bubbles.radius, bubbles.radius, name)
        # The bubble's tail points at its speaker.
        tail_y = by + min(bh / 2, 24)
        edge = x if left else x + w
        reach = -12 if left else 12
        cr.move_to(edge, tail_y - 8)
        cr.line_to(edge + reach, tail_y)
        cr.line_to(edge, tail_y + 8)
        cr.close_path()
        cr.set_source_rgb(*person.colour)
        cr.fill()
        _rounded(cr, x, by, w, bh, 16)
        cr.set_source_rgb(*WHITE)
        cr.fill_preserve()
        cr.set_source_rgb(*person.colour)
        cr.set_line_width(2.5)
        cr.stroke()
        tx, ty = x + TEXT_PAD + 2, by + TEXT_PAD - 3
        text_box = pg.show(layout, tx, ty, INK)
        out.append(((x, by, x + w, by + bh), text_box, word_boxes(layout, region.en, tx, ty)))
        y += rh + gap
    return out


def _words(pg):
    page, cr = pg.page, pg.cr
    colour = unit_colour(page.regions[0].word[0])
    top = max(_header(pg, colour, page.title, page.unit_title, page.number), REGION_TOP)
    count = len(page.regions)
    step = (REGION_BOTTOM - top) / count
    h = min(72, step - 10)
    out = []
    for n, region in enumerate(page.regions):
        y = top + n * step + (step - h) / 2
        tone = deep(unit_colour(region.word[0]))
        x, w = 50, 500
        _rounded(cr, x, y, w, h, h / 2)
        cr.set_source_rgb(*WHITE)
        cr.fill_preserve()
        cr.set_source_rgb(*tone)
        cr.set_line_width(2)
        cr.stroke()
        cr.arc(x + h / 2, y + h / 2, h / 2 - 8, 0, 2 * math.pi)
        cr.fill()
        tag = _layout(cr, "%d" % region.word[0], LATIN, 18, bold=True)
        tw, th = _size(tag)
        pg.show(tag, x + h / 2 - tw / 2, y + h / 2 - th / 2, WHITE)
        en = _fitted(cr, region.en, LATIN, 30, 230, bold=True, low=16)
        en_box = pg.show(en, x + h + 6, y + (h - _size(en)[1]) / 2, INK)
        cn = _fitted(cr, region.cn, CJK, 22, 180, low=15)
        if _size(cn)[0] > 180:
            cn = _layout(cr, region.cn, CJK, 15, width=180)
        pg.show(cn, x + 312, y + (h - _size(cn)[1]) / 2, SOFT_INK)
        out.append(((x, y, x + w, y + h), en_box))
    return out


DRAWERS = {"cover": _cover, "contents": _contents, "text": _text, "words": _words}


def render(plan, page, drawn=None):
    """The page as an RGB picture, its region boxes and its (text, box) list.

    Raises PageError when a text cannot be read or leaves the page, or its scene does not show
    what its sentences say. A list given as drawn receives what the scene drew (see scene_facts).
    """
    pg = _Page(plan, page)
    try:
        boxes = DRAWERS[page.kind](pg)
    except page_scenes.SceneError as e:
        raise PageError("book %d page %d: %s" % (plan.book.index, page.number, e))
    if drawn is not None:
        drawn.extend(pg.drawn)
    if pg.faults:
        raise PageError("\n".join(pg.faults))
    pg.surface.flush()
    image = Image.frombuffer("RGB", (PAGE_WIDTH, PAGE_HEIGHT), bytes(pg.surface.get_data()), "raw", "BGRX",
                             pg.surface.get_stride(), 1)
    return image, boxes, pg.shown


def draw_page(plan, page, drawn=None):
    image, boxes, _ = render(plan, page, drawn)
    out = io.BytesIO()
    image.save(out, "JPEG", quality=JPEG_QUALITY, optimize=True)
    return out.getvalue(), boxes
