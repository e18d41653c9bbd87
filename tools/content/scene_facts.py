"""What a textbook sentence asserts about its picture, and whether the drawn scene shows it.

A line's facts (in scenes.json, beside its speaker) are one-key objects:
    {"count": [thing, n]}             n things of that kind are drawn (thing may be a list of kinds)
    {"colour": [thing, colour]}       a thing of that kind is drawn mainly in that colour
    {"where": [thing, prep, other]}   in, on, under, behind, in front of, next to, near, beside, above;
    {"where": [thing, "between", a, b]}
    {"clock": "7:00"}                 a clock shows that time
    {"compare": [a, word, b]}         taller, shorter, bigger, smaller, heavier, older, younger, ...
    {"size": [thing, word]}           tall, short, big or small against the others of the scene
    {"place": name}                   a landmark or the river of the backdrop is drawn
    {"absent": kind}                  nothing of that kind is drawn ("Is there a lake? No.")
    {"holds": [person, thing]}        the person is drawn holding the thing
    {"wears": [person, feature]}      "glasses" or "long hair" drawn on the person
    {"age": [person, years]}          the person carries a tag with their age
    {"does": [person, pose]}          the person is drawn waving or pointing ("wave", "point left", ...)
    {"not": fact}                     the fact does not hold ("Is it in the box?" "No, it isn't.")
    {"offstage": {category: why}}     the sentence's count/colour/position/time/comparison is about
                                      something the picture does not show ("twelve months in a year")
A thing is an emoji, a cast name, "bed", "chair", "table", "clock", a landmark, or "kind#n" for the
n-th drawn thing of that kind (from 1, in drawing order).

The drawer's list holds one entry per drawn thing: {"kind", "box": [x1, y1, x2, y2] (y down),
"colours": [main colour names], "z": drawing order, and "figure", "time", "holder", "age" where
they apply}.
"""

import json
import re

COLOURS = ("red", "orange", "yellow", "green", "blue", "purple", "pink", "brown", "black", "white", "grey")
LANDMARKS = ("Great Wall", "bridge", "lake")
PREPOSITIONS = ("in", "on", "under", "behind", "in front of", "between", "next to", "near", "beside", "above")
COMPARATIVES = ("taller", "shorter", "bigger", "smaller", "heavier", "lighter", "older", "younger",
                "longer", "stronger")
SIZES = ("tall", "short", "big", "small")
FEATURES = ("glasses", "long hair")
CATEGORIES = ("count", "colour", "position", "time", "comparison")
CLOCK = re.compile(r"^([1-9]|1[0-2]):([0-5][0-9])$")

NUMBERS = {w: n for n, w in enumerate(
    "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
    "sixteen seventeen eighteen nineteen twenty".split())}
NUMBERS.update({"thirty": 30, "forty": 40, "fifty": 50, "sixty": 60, "hundred": 100})
_NUM = r"(?:%s)" % "|".join(sorted(NUMBERS, key=len, reverse=True))
_TIME = re.compile(r"\b(%s)\s+(o'clock|thirty|fifteen)\b|\bat\s+(%s)\b(?!\s+(?:o'clock|thirty|fifteen))"
                   % (_NUM, _NUM), re.IGNORECASE)
# "the black one", "this one": a pronoun, not a count.
_PRONOUN_ONE = re.compile(r"\b(?:the|this|that|which|big|small|little|new|old|%s)\s+one\b" % "|".join(COLOURS),
                          re.IGNORECASE)
_COUNT = re.compile(r"\b(%s|\d+)\b(?!st|nd|rd|th)" % _NUM, re.IGNORECASE)
# Miss Green, Mr Brown and Green Street are names, not colours.
_COLOUR = re.compile(r"(?<!Miss )(?<!Mr )(?<!Mrs )\b(%s)\b(?! Street)" % "|".join(COLOURS), re.IGNORECASE)
_DETERMINER = r"(?:the|my|your|his|her|its|our|their|a|this)"
# Nouns after in/on that name a time or an activity, not a place in the picture.
_NOT_PLACES = {"morning", "afternoon", "evening", "weekend", "weekends", "holiday", "future", "race",
               "year", "day", "week", "class", "turn", "way", "dark", "trip"}
_POSITION = re.compile(r"\b(under|behind|in front of|between|next to|beside|above|near)\b", re.IGNORECASE)
_IN_ON = re.compile(r"\b(in|on)\s+%s\s+(\w+)" % _DETERMINER, re.IGNORECASE)
_COMPARATIVE = re.compile(r"\b(%s)\b" % "|".join(COMPARATIVES), re.IGNORECASE)

FACT_CATEGORY = {"count": "count", "age": "count", "colour": "colour", "where": "position",
                 "place": "position", "holds": "position", "absent": "position", "clock": "time",
                 "compare": "comparison", "size": None, "wears": None, "offstage": None, "not": None,
                 "does": None}


def times(text):
    """The clock times a sentence names, as "h:mm"."""
    out = []
    for m in _TIME.finditer(text):
        if m.group(1):
            minutes = {"o'clock": 0, "thirty": 30, "fifteen": 15}[m.group(2).lower()]
            out.append("%d:%02d" % (NUMBERS[m.group(1).lower()], minutes))
        else:
            out.append("%d:00" % NUMBERS[m.group(3).lower()])
    return out


def counts(text):
    """The cardinal numbers a sentence says, outside its clock times and "the black one"."""
    bare = _TIME.sub(" ", text)
    bare = _PRONOUN_ONE.sub(" ", bare)
    return [int(w) if w.isdigit() else NUMBERS[w.lower()] for w in _COUNT.findall(bare)]


def positions(text):
    out = [m.group(1).lower() for m in _POSITION.finditer(text)]
    bare = re.sub(r"\bin front of\b", " ", text, flags=re.IGNORECASE)
    out += [m.group(1).lower() for m in _IN_ON.finditer(bare) if m.group(2).lower() not in _NOT_PLACES]
    return out


def cues(text):
    """The categories of picture facts a sentence asserts: count, colour, position, time, comparison."""
    found = set()
    if counts(text):
        found.add("count")
    if _COLOUR.search(text):
        found.add("colour")
    if positions(text):
        found.add("position")
    if times(text):
        found.add("time")
    if _COMPARATIVE.search(text):
        found.add("comparison")
    return found


def _fact(fact):
    if not isinstance(fact, dict) or len(fact) != 1:
        return None, None
    return next(iter(fact.items()))


def _is_list(value, low, high=None):
    return isinstance(value, list) and low <= len(value) <= (high or low)


def plan_faults(text, facts):
    """Why a line's facts are malformed, disagree with its words, or leave one of its cues without a fact."""
    if not isinstance(facts, list):
        return ["facts must be a list"]
    faults, covered = [], set()
    said_colours = {c.lower() for c in _COLOUR.findall(text)}
    said_counts, said_times = counts(text), times(text)
    said_positions = positions(text)
    lowered = text.lower()
    for fact in facts:
        kind, value = _fact(fact)
        if kind not in FACT_CATEGORY:
            faults.append("has a fact of unknown kind %r (known: %s)" % (kind, ", ".join(sorted(FACT_CATEGORY))))
            continue
        if FACT_CATEGORY[kind]:
            covered.add(FACT_CATEGORY[kind])
        if kind == "count":
            if not _is_list(value, 2) or not isinstance(value[1], int):
                faults.append("count must be [thing, n]")
            elif value[1] not in said_counts:
                faults.append("counts %d but says %s" % (value[1], said_counts or "no number"))
        elif kind == "age":
            if not _is_list(value, 2) or value[1] not in said_counts:
                faults.append("age must be [person, years] with the years the sentence says")
        elif kind == "colour":
            if not _is_list(value, 2) or value[1] not in COLOURS:
                faults.append("colour must be [thing, one of %s]" % ", ".join(COLOURS))
            elif value[1] not in said_colours:
                faults.append("gives the colour %s the sentence does not say" % value[1])
        elif kind == "where":
            if not (_is_list(value, 3, 4) and value[1] in PREPOSITIONS and (len(value) == 4) == (value[1] == "between")):
                faults.append("where must be [thing, preposition, other] or [thing, \"between\", a, b]")
            elif value[1] not in said_positions:
                faults.append("places a thing %s but says %s" % (value[1], said_positions or "no position"))
        elif kind == "clock":
            if not isinstance(value, str) or not CLOCK.match(value):
                faults.append("clock must be a time such as \"7:00\"")
            elif value not in said_times:
                faults.append("shows %s but says %s" % (value, said_times or "no time"))
        elif kind == "compare":
            if not _is_list(value, 3) or value[1] not in COMPARATIVES:
                faults.append("compare must be [a, comparative, b] (%s)" % ", ".join(COMPARATIVES))
            elif value[1] not in lowered:
                faults.append("compares %s but the sentence does not say it" % value[1])
        elif kind == "size":
            if not _is_list(value, 2) or value[1] not in SIZES or not re.search(r"\b%s\b" % value[1], lowered):
                faults.append("size must be [thing, a size word of the sentence] (%s)" % ", ".join(SIZES))
        elif kind == "wears":
            if not _is_list(value, 2) or value[1] not in FEATURES or value[1] not in lowered:
                faults.append("wears must be [person, a feature the sentence says] (%s)" % ", ".join(FEATURES))
        elif kind in ("place", "absent"):
            if not isinstance(value, str) or value.lower() not in lowered:
                faults.append("%s must name what the sentence names" % kind)
        elif kind == "holds":
            if not _is_list(value, 2):
                faults.append("holds must be [person, thing]")
        elif kind == "does":
            if not _is_list(value, 2) or value[1] not in ("wave", "point left", "point right"):
                faults.append("does must be [person, \"wave\", \"point left\" or \"point right\"]")
        elif kind == "not":
            inner, _ = _fact(value)
            if inner in ("not", "offstage", None) or inner not in FACT_CATEGORY:
                faults.append("not must hold one fact")
            else:
                faults += plan_faults(text, [value])
                covered.add(FACT_CATEGORY[inner])
        elif kind == "offstage":
            if not isinstance(value, dict) or not value or any(
                    c not in CATEGORIES or not isinstance(why, str) or not why.strip() for c, why in value.items()):
                faults.append("offstage must map %s to why the picture does not show it" % "/".join(CATEGORIES))
            else:
                covered.update(value)
    for category in sorted(cues(text) - covered):
        faults.append("says a %s but has no fact for it" % category)
    return faults


_RESPONSES = re.compile(r"^(?:me too|yes|no|sure|ok)\b", re.IGNORECASE)


def _sentences(text):
    return [s for s in re.split(r"(?<=[.!?])\s+", text.strip()) if s]


def answer_faults(lines, speakers):
    """(line index, why) for each bubble whose speaker answers their own line."""
    faults = []
    for n, (text, speaker) in enumerate(zip(lines, speakers)):
        parts = _sentences(text)
        for part in parts[1:]:
            if _RESPONSES.match(part):
                faults.append((n, "%r: %s answers their own line (%r)" % (text, speaker, part)))
        if n and speakers[n - 1] == speaker and lines[n - 1].rstrip().endswith("?") and _RESPONSES.match(text):
            faults.append((n, "%r: %s answers their own question" % (text, speaker)))
    return faults


# --- checking against the drawn list ---

def _find(drawn, ref):
    """The drawn entries a reference names: a kind, or "kind#n" for the n-th of that kind."""
    if isinstance(ref, str) and "#" in ref:
        kind, _, n = ref.rpartition("#")
        matches = [d for d in drawn if d["kind"] == kind]
        return matches[int(n) - 1:int(n)] if n.isdigit() and int(n) >= 1 else []
    return [d for d in drawn if d["kind"] == ref]


def _kind(ref):
    return ref.rpartition("#")[0] if isinstance(ref, str) and "#" in ref else ref


def _cx(b):
    return (b[0] + b[2]) / 2.0


def _cy(b):
    return (b[1] + b[3]) / 2.0


def _w(b):
    return b[2] - b[0]


def _h(b):
    return b[3] - b[1]


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def placed(prep, t, o, others=()):
    """Whether drawn entry t stands prep to drawn entry o (and others, for between)."""
    a, b = t["box"], o["box"]
    within_x = b[0] <= _cx(a) <= b[2]
    if prep == "in":
        pad_x, pad_y = _w(b) * 0.1, _h(b) * 0.1
        return b[0] - pad_x <= _cx(a) <= b[2] + pad_x and b[1] - pad_y <= _cy(a) <= b[3] + pad_y
    if prep == "on" and o.get("backdrop"):
        # On the wall, on the river, on the street: within that part of the picture.
        return within_x and b[1] <= _cy(a) <= b[3]
    if prep == "on":
        return within_x and _cy(a) < _cy(b) and a[3] >= b[1] - 0.15 * _h(b)
    if prep == "under":
        return within_x and _cy(a) > _cy(b)
    if prep == "above":
        return b[0] - _w(a) / 2 <= _cx(a) <= b[2] + _w(a) / 2 and a[3] <= b[1] + 0.1 * _h(b)
    if prep == "behind":
        return _overlap(a, b) and t["z"] < o["z"]
    if prep == "in front of":
        return _overlap(a, b) and t["z"] > o["z"]
    if prep == "between":
        c = others[0]["box"]
        return min(_cx(b), _cx(c)) < _cx(a) < max(_cx(b), _cx(c))
    # next to, near, beside: less than one of them apart, across and up or down.
    reach = max(_w(a), _h(a), _w(b), _h(b)) * 0.8
    return max(b[0] - a[2], a[0] - b[2], 0) <= reach and max(b[1] - a[3], a[1] - b[3], 0) <= reach


_BY_HEIGHT = ("taller", "shorter", "longer")


def _measure(word, d):
    b = d["box"]
    if word in ("older", "younger") and "age" in d:
        return d["age"]
    if word in _BY_HEIGHT:
        return _h(b)
    return _w(b) * _h(b)


def compared(word, a, b):
    if word in ("older", "younger") and ("age" in a) != ("age" in b):
        return False
    ma, mb = _measure(word, a), _measure(word, b)
    more = word in ("taller", "bigger", "heavier", "older", "longer", "stronger")
    ratio = 1.0 if "age" in a and word in ("older", "younger") else 1.08
    return ma >= mb * ratio if more else ma * ratio <= mb


def drawn_faults(facts, drawn):
    """Why the drawn list does not show this line's facts (empty when it does)."""
    faults = []
    for fact in facts:
        kind, value = _fact(fact)
        if kind == "count":
            kinds = value[0] if isinstance(value[0], list) else [value[0]]
            n = sum(len(_find(drawn, k)) for k in kinds)
            if n != value[1]:
                faults.append("says %d %s, the scene draws %d" % (value[1], "/".join(kinds), n))
        elif kind == "colour":
            things = _find(drawn, value[0])
            if not things:
                faults.append("says %s is %s, the scene draws no %s" % (value[0], value[1], value[0]))
            elif not any(value[1] in d.get("colours", ()) for d in things):
                faults.append("says %s is %s, the scene draws it %s" % (
                    value[0], value[1], " and ".join(things[0].get("colours", ())) or "without a colour"))
        elif kind == "where":
            things, others = _find(drawn, value[0]), _find(drawn, value[2])
            thirds = _find(drawn, value[3]) if len(value) == 4 else [None]
            missing = [r for r, found in ((value[0], things), (value[2], others)) if not found]
            if len(value) == 4 and not thirds:
                missing.append(value[3])
            if missing:
                faults.append("places %s %s %s, the scene draws no %s" % (
                    value[0], value[1], " and ".join(value[2:]), " or ".join(missing)))
            elif not any(placed(value[1], t, o, (c,)) for t in things for o in others for c in thirds
                         if t is not o and t is not c and o is not c):
                faults.append("places %s %s %s, the scene does not" % (value[0], value[1], " and ".join(value[2:])))
        elif kind == "clock":
            shown = [d.get("time") for d in drawn if d["kind"] == "clock"]
            if value not in shown:
                faults.append("says %s, the scene's clocks show %s" % (value, shown or "nothing"))
        elif kind == "compare":
            a, b = _find(drawn, value[0]), _find(drawn, value[2])
            if not a or not b:
                faults.append("compares %s and %s, the scene draws %s" % (
                    value[0], value[2], "neither" if not a and not b else "only one"))
            elif not compared(value[1], a[0], b[0]):
                faults.append("says %s is %s than %s, the scene does not draw it so" % (value[0], value[1], value[2]))
        elif kind == "size":
            things = _find(drawn, value[0])
            peers = [d for d in drawn if d.get("figure") == bool(things and things[0].get("figure"))
                     and d["kind"] != _kind(value[0]) and not d.get("backdrop") and not d.get("photo")]
            if not things:
                faults.append("says %s is %s, the scene draws no %s" % (value[0], value[1], value[0]))
            elif peers:
                word = {"tall": "taller", "short": "shorter", "big": "bigger", "small": "smaller"}[value[1]]
                if not all(compared(word, things[0], p) for p in peers):
                    faults.append("says %s is %s, the scene draws it no %s than the others" % (
                        value[0], value[1], word))
        elif kind == "place":
            if not _find(drawn, value):
                faults.append("names %s, the scene draws none" % value)
        elif kind == "absent":
            if _find(drawn, value):
                faults.append("says there is no %s, the scene draws one" % value)
        elif kind in ("holds", "wears"):
            if not any(d.get("holder") == value[0] for d in _find(drawn, value[1])):
                faults.append("says %s %s %s, the scene does not draw it" % (
                    value[0], "holds" if kind == "holds" else "has", value[1]))
        elif kind == "does":
            if not any(d.get("does") == value[1] for d in _find(drawn, value[0]) if d.get("figure")):
                faults.append("says %s does %s, the scene does not draw it" % (value[0], value[1]))
        elif kind == "age":
            if not any(d.get("age") == value[1] for d in _find(drawn, value[0])):
                faults.append("says %s is %d, the scene shows no such age" % (value[0], value[1]))
        elif kind == "not":
            if not drawn_faults([value], drawn):
                faults.append("says it is not so (%s), the scene draws it so" % json.dumps(value, ensure_ascii=False))
    return faults
