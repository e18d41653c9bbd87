"""Text measuring with the label fonts the app draws with (the files in its resources)."""

import functools

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

import label_fonts  # noqa: E402

LABEL_FAMILY = label_fonts.FAMILY


def label_face():
    """The family of the app's label face."""
    return LABEL_FAMILY


_surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
_context = cairo.Context(_surface)


def _layout(text, size, family, width=None):
    """Pango layout of text at a pixel font size, wrapped into lines of width pixels if given."""
    # As PangoCairo.create_layout would, but on the font map of only the label fonts.
    context = label_fonts.font_map().create_context()
    PangoCairo.update_context(_context, context)
    layout = Pango.Layout.new(context)
    desc = Pango.FontDescription.from_string(family)
    desc.set_absolute_size(size * Pango.SCALE)
    layout.set_font_description(desc)
    if width is not None:
        layout.set_width(int(width * Pango.SCALE))
        layout.set_wrap(Pango.WrapMode.WORD_CHAR)
    layout.set_text(text, -1)
    return layout


@functools.lru_cache(maxsize=None)
def text_width(text, size, family=LABEL_FAMILY):
    """Logical width in pixels of one line of text at a pixel font size."""
    return _layout(text, size, family).get_pixel_extents()[1].width


@functools.lru_cache(maxsize=None)
def wrapped_height(text, size, width, family=LABEL_FAMILY):
    """Height in pixels of text wrapped into lines of at most width pixels."""
    return _layout(text, size, family, width).get_pixel_extents()[1].height


def line_count(text, size, width, family=LABEL_FAMILY):
    """Lines text takes when wrapped into lines of at most width pixels."""
    return _layout(text, size, family, width).get_line_count()


def largest_fitting(texts, width, low, high, design_size=lambda v: v):
    """Largest value in [low, high] whose design font size fits every text in width.

    Falls back to low when nothing fits, so a single very long entry only makes
    its book's screens denser instead of failing the build.
    """
    for value in range(high, low - 1, -1):
        size = design_size(value)
        if all(text_width(t, size) <= width for t in texts):
            return value
    return low
