"""One palette and one pair of fonts for every picture, so all screens look alike."""

SKY = (0.357, 0.753, 0.922)
SKY_DEEP = (0.176, 0.522, 0.753)
SUN = (0.992, 0.851, 0.208)
SUN_DEEP = (0.957, 0.647, 0.118)
GRASS = (0.463, 0.765, 0.275)
GRASS_DEEP = (0.290, 0.600, 0.176)
CORAL = (1.000, 0.435, 0.349)
CORAL_DEEP = (0.851, 0.278, 0.224)
CREAM = (1.000, 0.973, 0.906)
CREAM_DEEP = (0.984, 0.910, 0.765)
PLUM = (0.612, 0.420, 0.847)
PLUM_DEEP = (0.443, 0.275, 0.698)
NAVY = (0.169, 0.227, 0.333)
WHITE = (1.0, 1.0, 1.0)
GREY = (0.690, 0.714, 0.741)
GREY_DEEP = (0.486, 0.510, 0.545)

# Named colour pairs (face, edge) that buttons and panels are drawn in.
TONES = {
    "sky": (SKY, SKY_DEEP),
    "sun": (SUN, SUN_DEEP),
    "grass": (GRASS, GRASS_DEEP),
    "coral": (CORAL, CORAL_DEEP),
    "plum": (PLUM, PLUM_DEEP),
    "cream": (CREAM, CREAM_DEEP),
    "grey": (GREY, GREY_DEEP),
    "navy": ((0.247, 0.341, 0.502), NAVY),
    "ocean": ((0.169, 0.475, 0.733), (0.098, 0.306, 0.533)),
    # Dark grounds for light labels the screens draw over them (white, gold): dark enough for a
    # contrast of 4.5:1 even where their gradients are lightest.
    "deep": ((0.055, 0.176, 0.337), (0.027, 0.098, 0.208)),
    "dusk": ((0.160, 0.120, 0.360), (0.090, 0.060, 0.220)),
    "forest": ((0.180, 0.420, 0.160), (0.110, 0.300, 0.090)),
    # Message boxes with white labels: a deep green for good news, a deep red for bad.
    "pine": ((0.090, 0.330, 0.150), (0.050, 0.220, 0.090)),
    "wine": ((0.560, 0.130, 0.150), (0.400, 0.070, 0.090)),
    # The spelling keyboard's keys, under the white letters the screen puts on them.
    "keys": ((0.110, 0.300, 0.560), (0.060, 0.180, 0.380)),
}

# Grade colours of the book covers: grade 3 green, 4 blue, 5 orange, 6 purple.
GRADE_TONES = {3: "grass", 4: "sky", 5: "coral", 6: "plum"}

CJK_FONT = "Noto Sans CJK SC"
LATIN_FONT = "DejaVu Sans"
EMOJI_FONT = "Noto Color Emoji"
# The emoji font is a bitmap font with a single strike; drawing at that size
# and scaling with Cairo keeps the glyphs sharp and always available.
EMOJI_STRIKE_PX = 109


# Dark inks for text on the bright faces of buttons, headings and covers.
INK = NAVY
INK_RED = (0.600, 0.140, 0.090)


def luminance(color):
    """WCAG relative luminance of an sRGB colour given as 0..1 channels."""
    def channel(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in color[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# What a text's ground is brought to against its ink: a step above the 4.5:1 every text needs,
# so that gradients and soft edges inside its box keep it.
READABLE = 5.0


def readable_face(face, ink=INK, ratio=READABLE):
    """face, lightened (for a dark ink) or darkened (for a light one) just enough for ink to read."""
    light_ink = luminance(ink) > 0.5
    step = 0
    while contrast(face, ink) < ratio and step < 50:
        face = darken(face, 0.04) if light_ink else lighten(face, 0.04)
        step += 1
    return face


def readable_ink(ink, ground, ratio=READABLE):
    """ink, darkened (or lightened on a dark ground) just enough to read on ground."""
    dark_ground = luminance(ground) < 0.18
    step = 0
    while contrast(ink, ground) < ratio and step < 50:
        ink = lighten(ink, 0.06) if dark_ground else darken(ink, 0.06)
        step += 1
    return ink


def lighten(color, amount):
    return tuple(c + (1.0 - c) * amount for c in color)


def darken(color, amount):
    return tuple(c * (1.0 - amount) for c in color)
