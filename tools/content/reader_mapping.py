"""The page reader's geometry on its 480 x 800 design window.

Two transforms meet on a textbook page: the page picture is drawn as a sprite
(centre and scale fixed by the reader), and a region's rectangle is mapped by
its click type. A touch on printed text hits its region only when the sprite's
image of the text lies inside the mapped rectangle, which `touch_hits_region`
computes.
"""

PAGE_WIDTH = 600
PAGE_HEIGHT = 900

SPRITE_CENTRE = (0.501 * 480, 0.492 * 800)
SPRITE_SCALE = (0.764, 0.717)
OFFSET_X = 12.0
OFFSET_Y = 85.0
# Click type 2 rectangles are written in the coordinates of a smaller scan.
TYPE2_FACTORS = (1.25, 1.3215859)


def factors(click_type):
    return TYPE2_FACTORS if click_type == 2 else (1.0, 1.0)


def to_stored(rect, click_type):
    """Page-picture pixel rectangle -> the x1, y1, x2, y2 values the dictionary stores."""
    fx, fy = factors(click_type)
    x1, y1, x2, y2 = rect
    return (round(x1 / fx, 2), round(y1 / fy, 2), round(x2 / fx, 2), round(y2 / fy, 2))


def region_design_box(stored, click_type):
    """Stored rectangle -> (left, bottom, right, top) in design units, y upwards."""
    fx, fy = factors(click_type)
    x1, y1, x2, y2 = stored
    left = SPRITE_SCALE[0] * fx * x1 + OFFSET_X
    right = SPRITE_SCALE[0] * fx * x2 + OFFSET_X
    top = 800 - OFFSET_Y - SPRITE_SCALE[1] * fy * y1
    bottom = 800 - OFFSET_Y - SPRITE_SCALE[1] * fy * y2
    return (left, bottom, right, top)


def picture_point(px, py):
    """Page-picture pixel (y downwards) -> design point where the sprite shows it."""
    x = SPRITE_CENTRE[0] + SPRITE_SCALE[0] * (px - PAGE_WIDTH / 2)
    y = SPRITE_CENTRE[1] - SPRITE_SCALE[1] * (py - PAGE_HEIGHT / 2)
    return (x, y)


def touch_hits_region(text_rect, stored, click_type):
    """True when every point of the shown text box falls in the region's hit box."""
    left, bottom, right, top = region_design_box(stored, click_type)
    x1, y1, x2, y2 = text_rect
    for px, py in ((x1, y1), (x2, y1), (x1, y2), (x2, y2)):
        x, y = picture_point(px, py)
        if not (left <= x <= right and bottom <= y <= top):
            return False
    return True


# Another line of the reader (the translation) may cover this much of the page picture's top and
# bottom, in design units; no region may lie there.
TRANSLATION_BAND = 80.0


def picture_design_span():
    """(bottom, top) in design units, y upwards, of the page picture as the sprite shows it."""
    return picture_point(0, PAGE_HEIGHT)[1], picture_point(0, 0)[1]


def clear_of_translation_bands(stored, click_type):
    """True when the region's hit box stays out of the picture's top and bottom bands."""
    _, bottom, _, top = region_design_box(stored, click_type)
    low, high = picture_design_span()
    return bottom >= low + TRANSLATION_BAND and top <= high - TRANSLATION_BAND


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]
