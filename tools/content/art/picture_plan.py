"""The picture plan rule: every word's picture has its own main thing.

A picture's main element is what a child sees first: the emoji of a one-emoji picture, the
first (largest) emoji of a composition, or the drawing itself for a drawn figure (a week strip,
two children by a ruler, a family tree), without skin tones. Two words of the series may share
one only as an intended contrast listed in CONTRASTS, and then the two pictures must differ
over at least MIN_CONTRAST_SHARE of the pixels either covers, so the mark telling them apart is
no small ring or star.
"""

import itertools
import re

import cairo

import figures

# Words drawn alike on purpose (pairs, or sets whose every two words), each told apart by a large mark.
CONTRASTS = (
    ("tall|高的", "short|矮的；短的"),
    ("thin|瘦的", "fat|胖的"),
    ("long|长的", "short|矮的；短的"),
    ("grandpa|爷爷；外公", "grandparents|祖父母；外祖父母"),
    ("small|小的", "than|比"),
    # The days and the months: one calendar, each with its own big coloured page.
    ("Monday|星期一", "Tuesday|星期二", "Wednesday|星期三", "Thursday|星期四", "Friday|星期五",
     "Saturday|星期六", "Sunday|星期日"),
    ("January|一月", "February|二月", "March|三月", "April|四月", "May|五月", "June|六月", "July|七月",
     "August|八月", "September|九月", "October|十月", "November|十一月", "December|十二月"),
)
MIN_CONTRAST_SHARE = 1.0 / 3
# Drawn figures whose option names what they show (a drawn object, a colour, a written text).
_OWN_BY_VALUE = ("colour", "drawn", "cover", "board", "say")
# Figures whose drawing is the main thing, whatever emoji they carry.
_OWN_FIGURE = ("balance",)
_MODIFIERS = re.compile("[\U0001F3FB-\U0001F3FF\uFE0F]")


def _emoji_like(value):
    return isinstance(value, str) and bool(value) and not value.isascii()


def main_element(spec):
    """What a picture table entry shows first, as a comparable string."""
    if isinstance(spec, str):
        return _MODIFIERS.sub("", spec)
    kind, value = next(iter(spec.items()))
    if kind in _OWN_BY_VALUE:
        return "%s:%s" % (kind, value)
    if kind in _OWN_FIGURE:
        return "figure:%s" % kind
    if _emoji_like(value):
        return _MODIFIERS.sub("", value)
    if isinstance(value, list) and value and _emoji_like(value[0]):
        return _MODIFIERS.sub("", value[0])
    return "figure:%s" % kind


def shared_groups(table):
    """{main element: [keys]} for every element more than one drawn picture shows."""
    groups = {}
    for key, spec in table.items():
        if isinstance(spec, dict) and spec.get("card"):
            continue
        groups.setdefault(main_element(spec), []).append(key)
    return {m: keys for m, keys in groups.items() if len(keys) > 1}


def _pixels(spec, size=256):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    figures.draw_figure(cairo.Context(surface), size, size, spec, lambda glyphs: None)
    surface.flush()
    return bytes(surface.get_data())


def difference_share(spec_a, spec_b):
    """The share of the pixels either figure covers where the two differ plainly."""
    a, b = _pixels(spec_a), _pixels(spec_b)
    covered = differ = 0
    for i in range(0, len(a), 4):
        if a[i + 3] < 40 and b[i + 3] < 40:
            continue
        covered += 1
        if max(abs(a[i + k] - b[i + k]) for k in range(4)) > 64:
            differ += 1
    return differ / float(covered or 1)


def faults(table, known_shared=()):
    """Why the table breaks the rule: shared main elements outside CONTRASTS and known_shared,
    and listed contrasts whose pictures differ too little."""
    out = []
    pairs = [pair for group in CONTRASTS for pair in itertools.combinations(group, 2)]
    allowed = {frozenset(pair) for pair in pairs} | {frozenset(pair) for pair in known_shared}
    for element, keys in sorted(shared_groups(table).items()):
        for a, b in itertools.combinations(keys, 2):
            if frozenset((a, b)) not in allowed:
                out.append("'%s' and '%s' share their main element %s" % (a, b, element))
    for a, b in pairs:
        if a in table and b in table and main_element(table[a]) == main_element(table[b]):
            share = difference_share(table[a], table[b])
            if share < MIN_CONTRAST_SHARE:
                out.append("'%s' and '%s' differ over only %d %% of their pictures (at least %d %%)" % (
                    a, b, round(share * 100), round(MIN_CONTRAST_SHARE * 100)))
    return out
