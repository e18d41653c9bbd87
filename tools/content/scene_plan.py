"""The plan of the textbook scenes: the cast, and per dialogue page its scene and who says each line.

    stage = scene_plan.load(series_dir, books)
    stage.cast["Leo"]            -> Person(name, face, colour)
    stage.texts(book_index)      -> [[TextPlan per text] per unit], matching the book's units

resources/series/scenes.json holds
    "cast":  {name: {"face": emoji, "colour": "#rrggbb", "voice": {"synth": v, "shift": cents}}}
    "books": {"<index>": [[{"title", "scene", "speakers"} per text] per unit]}
A scene is {"place": p, "sky": [...], "wall": [...], "row": [...]}: things float in the sky,
hang on the wall, or stand left to right on the ground. A thing is an emoji, a cast name, or
one of {"big": t}, {"table": [t...]}, {"stall": [t...]}, {"photo": [t...]},
{"board": text}, {"think": t}, {"under": [f, t]}, {"on": [f, t]}, {"in": [container, t]}
(f is "chair", "bed", "table" or an emoji).

A text may give "facts": per line, what its sentence asserts about the picture (scene_facts
lists the kinds); a sentence with a count, colour, position, clock time or comparison needs one.
A scene may also show {"tint": [emoji, colour]}, {"clock": "7:00"}, {"landmark": name},
{"hold": [person, thing]}, {"behind": [front, hidden]}, {"tall": person}, {"small": thing},
{"aged": [person, years]}, {"wear": [person, "glasses", "long hair"]} and
{"pose": [person, "wave" | "point left" | "point right"]}.

Every fault raises series.SeriesError naming scenes.json and the field, so the build fails on a
dialogue page without a scene, a line without a speaker, a line a speaker cannot say, or a
scene or face showing an emoji the word pictures refuse (generate_art.REFUSED_EMOJI).
"""

import os
import re
import sys
from dataclasses import dataclass
from typing import Dict, List

import scene_facts
import series

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))
# One list of refused emoji for the word pictures and the scenes.
from generate_art import refused_in  # noqa: E402

FILE_NAME = "scenes.json"

PLACES = ("park", "zoo", "farm", "field", "water", "snow", "night", "street",
          "home", "classroom", "kitchen", "shop", "hospital", "library", "stage")
SCENE_KEYS = ("place", "sky", "wall", "row")
FURNITURE = ("chair", "bed", "table")
# flite's voices: a woman's (slt), a man's (rms) and a second man's (awb).
VOICES = ("slt", "rms", "awb")
# Kind of a thing given as a one-key object -> what its value holds.
THING_KINDS = {"big": "thing", "think": "thing", "tall": "thing", "small": "thing",
               "table": "things", "stall": "things", "photo": "things", "board": "text",
               "under": "pair", "on": "pair", "in": "pair", "behind": "pair", "hold": "pair",
               "tint": "tint", "clock": "time", "landmark": "landmark", "aged": "aged", "wear": "wear",
               "pose": "pose"}
# What a figure can be drawn doing with its arms.
POSES = ("wave", "point left", "point right")
COLOUR = re.compile(r"^#[0-9a-fA-F]{6}$")


@dataclass(frozen=True)
class Person:
    name: str
    face: str
    colour: tuple  # (r, g, b) in 0..1
    # The synthesiser voice their lines are spoken in, and its pitch shift in cents (children's
    # voices are a grown voice shifted up, formants with it).
    voice: str = "rms"
    shift: int = 0


@dataclass(frozen=True)
class TextPlan:
    title: str
    scene: dict
    speakers: List[str]
    # Per line, the facts its sentence asserts about the picture (see scene_facts).
    facts: List[list] = None


@dataclass
class Stage:
    cast: Dict[str, Person]
    books: Dict[int, List[List[TextPlan]]]

    def texts(self, book_index):
        return self.books[book_index]


def _fail(path, where, message):
    series._fail(path, where, message)


def _colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def _load_cast(raw, path):
    if not isinstance(raw, dict) or not raw:
        _fail(path, "cast", "must be a non-empty object")
    cast = {}
    for name, entry in raw.items():
        where = "cast.%s" % name
        if not name.strip() or name != name.strip():
            _fail(path, where, "a name must be non-empty without outer blanks")
        face = series._string(entry, "face", path, where)
        if refused_in(face):
            _fail(path, where + ".face", "shows refused emoji %s" % " ".join(refused_in(face)))
        colour = series._string(entry, "colour", path, where)
        if not COLOUR.match(colour):
            _fail(path, where + ".colour", "must be #rrggbb")
        voice = entry.get("voice", {"synth": "rms"})
        if (not isinstance(voice, dict) or voice.get("synth") not in VOICES
                or not isinstance(voice.get("shift", 0), int) or not -600 <= voice.get("shift", 0) <= 900):
            _fail(path, where + ".voice", "must be {\"synth\": one of %s, \"shift\": cents -600..900}"
                  % ", ".join(VOICES))
        cast[name] = Person(name, face, _colour(colour), voice["synth"], voice.get("shift", 0))
    return cast


def _check_thing(thing, cast, path, where):
    if isinstance(thing, str):
        if not thing.strip():
            _fail(path, where, "an empty thing")
        # A cast name is not shown as text; an emoji or a board's text is.
        if thing not in cast and refused_in(thing):
            _fail(path, where, "shows refused emoji %s" % " ".join(refused_in(thing)))
        return
    if not isinstance(thing, dict) or len(thing) != 1:
        _fail(path, where, "must be an emoji, a cast name or an object of one key")
    kind, value = next(iter(thing.items()))
    shape = THING_KINDS.get(kind)
    if shape is None:
        _fail(path, where, "unknown kind %r (known: %s)" % (kind, ", ".join(sorted(THING_KINDS))))
    here = "%s.%s" % (where, kind)
    if shape == "thing":
        _check_thing(value, cast, path, here)
    elif shape == "text":
        if not isinstance(value, str) or not value.strip():
            _fail(path, here, "must be a non-empty string")
        if refused_in(value):
            _fail(path, here, "shows refused emoji %s" % " ".join(refused_in(value)))
    elif shape == "tint":
        if (not isinstance(value, list) or len(value) != 2 or not isinstance(value[0], str)
                or value[1] not in scene_facts.COLOURS):
            _fail(path, here, "must be [emoji, colour] with a colour of %s" % ", ".join(scene_facts.COLOURS))
        _check_thing(value[0], cast, path, here + "[0]")
    elif shape == "time":
        if not isinstance(value, str) or not scene_facts.CLOCK.match(value):
            _fail(path, here, "must be a time such as \"7:00\"")
    elif shape == "landmark":
        if value not in scene_facts.LANDMARKS:
            _fail(path, here, "must be one of %s" % ", ".join(scene_facts.LANDMARKS))
    elif shape == "wear":
        if not (isinstance(value, list) and len(value) >= 2 and value[0] in cast
                and all(f in scene_facts.FEATURES for f in value[1:])):
            _fail(path, here, "must be [cast name, feature...] (%s)" % ", ".join(scene_facts.FEATURES))
    elif shape == "pose":
        if not (isinstance(value, list) and len(value) == 2 and value[0] in cast and value[1] in POSES):
            _fail(path, here, "must be [cast name, one of %s]" % ", ".join(POSES))
    elif shape == "aged":
        if not (isinstance(value, list) and len(value) == 2 and value[0] in cast and isinstance(value[1], int)):
            _fail(path, here, "must be [cast name, years]")
    elif shape == "things":
        if not isinstance(value, list) or not value:
            _fail(path, here, "must be a non-empty list")
        for n, t in enumerate(value):
            _check_thing(t, cast, path, "%s[%d]" % (here, n))
    else:
        if not isinstance(value, list) or len(value) != 2 or not all(isinstance(v, str) for v in value):
            _fail(path, here, "must be [furniture or container, thing]")
        for n, part in enumerate(value):
            if part not in cast and refused_in(part):
                _fail(path, "%s[%d]" % (here, n), "shows refused emoji %s" % " ".join(refused_in(part)))


def _check_scene(scene, cast, path, where):
    if not isinstance(scene, dict):
        _fail(path, where, "missing (every dialogue page opens with a scene)")
    for key in scene:
        if key not in SCENE_KEYS:
            _fail(path, "%s.%s" % (where, key), "unknown key (known: %s)" % ", ".join(SCENE_KEYS))
    if scene.get("place") not in PLACES:
        _fail(path, where + ".place", "must be one of %s" % ", ".join(PLACES))
    if not any(scene.get(k) for k in ("sky", "wall", "row")):
        _fail(path, where, "shows nothing: give it a sky, a wall or a row")
    for key in ("sky", "wall", "row"):
        things = scene.get(key, [])
        if not isinstance(things, list):
            _fail(path, "%s.%s" % (where, key), "must be a list")
        for n, thing in enumerate(things):
            _check_thing(thing, cast, path, "%s.%s[%d]" % (where, key, n))


def _name_pattern(name):
    return re.escape(name).replace(r"\ ", r"\s+")


def line_faults(text, speaker, cast):
    """Why this speaker cannot say this line (empty when they can)."""
    faults = []
    for name in cast:
        n = _name_pattern(name)
        # "Hello, I'm Leo." / "My name is Lin Tao." belong in that person's bubble only.
        if re.search(r"\b(?:I'm|I am|My name is|my name is)\s+%s\b" % n, text) and speaker != name:
            faults.append("introduces %s but is said by %s" % (name, speaker))
        # "Goodbye, Leo." / "Leo, look!" address someone else.
        if speaker == name and re.search(r"(?:^|,\s*)%s\s*[,.!?]" % n, text, re.IGNORECASE):
            faults.append("%s addresses themselves" % name)
    return faults


def _load_book(raw, book, cast, path):
    where = "books.%d" % book.index
    if not isinstance(raw, list) or len(raw) != len(book.units):
        _fail(path, where, "must list the %d units of book %d" % (len(book.units), book.index))
    units = []
    for u, (raw_unit, unit) in enumerate(zip(raw, book.units)):
        uw = "%s[%d]" % (where, u)
        if not isinstance(raw_unit, list) or len(raw_unit) != len(unit.texts):
            _fail(path, uw, "must plan the %d texts of %s" % (len(unit.texts), unit.title))
        texts = []
        for t, (entry, text) in enumerate(zip(raw_unit, unit.texts)):
            tw = "%s[%d]" % (uw, t)
            if not isinstance(entry, dict):
                _fail(path, tw, "must be an object")
            if entry.get("title") != text.title:
                _fail(path, tw + ".title", "is %r, the text is %r" % (entry.get("title"), text.title))
            _check_scene(entry.get("scene"), cast, path, tw + ".scene")
            speakers = entry.get("speakers")
            if not isinstance(speakers, list) or len(speakers) != len(text.lines):
                _fail(path, tw + ".speakers", "must name a speaker for each of the %d lines" % len(text.lines))
            for n, (speaker, line) in enumerate(zip(speakers, text.lines)):
                if speaker not in cast:
                    _fail(path, "%s.speakers[%d]" % (tw, n), "%r is not in the cast" % (speaker,))
                for fault in line_faults(line.en, speaker, cast):
                    _fail(path, "%s.speakers[%d]" % (tw, n), "%r %s" % (line.en, fault))
            for n, fault in scene_facts.answer_faults([line.en for line in text.lines], speakers):
                _fail(path, "%s.speakers[%d]" % (tw, n), fault)
            facts = entry.get("facts", [[] for _ in text.lines])
            if not isinstance(facts, list) or len(facts) != len(text.lines):
                _fail(path, tw + ".facts", "must list the facts of each of the %d lines" % len(text.lines))
            for n, (line_facts, line) in enumerate(zip(facts, text.lines)):
                for fault in scene_facts.plan_faults(line.en, line_facts):
                    _fail(path, "%s.facts[%d]" % (tw, n), "%r %s" % (line.en, fault))
            texts.append(TextPlan(text.title, entry["scene"], list(speakers), [list(f) for f in facts]))
        units.append(texts)
    return units


def drawn_faults(lines, speakers, facts, drawn):
    """Why a drawn scene does not show what its sentences say (empty when it does).

    lines are the English sentences, speakers and facts run parallel to them, and drawn is the
    list the scene drawer wrote down (page_scenes.draw_scene).
    """
    faults = []
    if len(set(speakers)) > 1:
        shown = {d["kind"] for d in drawn if d.get("figure")}
        for name in dict.fromkeys(speakers):
            if name not in shown:
                faults.append("%s speaks but is not in the scene" % name)
    for line, line_facts in zip(lines, facts or [[] for _ in lines]):
        for fault in scene_facts.drawn_faults(line_facts, drawn):
            faults.append("%r: %s" % (line, fault))
    return faults


def load(series_dir, books):
    path = os.path.join(series_dir, FILE_NAME)
    raw = series._read_json(path)
    if not isinstance(raw, dict):
        _fail(path, "", "must be an object")
    cast = _load_cast(raw.get("cast"), path)
    raw_books = raw.get("books")
    if not isinstance(raw_books, dict):
        _fail(path, "books", "must be an object")
    stage = Stage(cast, {})
    for book in books:
        stage.books[book.index] = _load_book(raw_books.get(str(book.index)), book, cast, path)
    return stage
