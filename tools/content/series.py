"""The textbook series as the generators see it: books 1..8 and the interface captions.

    books = series.load_books(series_dir)      # list of Book, shelf order (index 1..8)
    captions = series.load_captions(series_dir)

Every fault in a source raises SeriesError with the file and the field path, e.g.
"resources/series/book3.json: units[2].words[4].cn: must be a non-empty string".
"""

import json
import os
import re
from dataclasses import dataclass, field
from typing import List

BOOK_COUNT = 8

# Shelf index -> (book id, name, unit count) as the series is laid out.
EXPECTED_BOOKS = {
    1: (301, "三年级上册", 4),
    2: (302, "三年级下册", 6),
    3: (401, "四年级上册", 6),
    4: (402, "四年级下册", 6),
    5: (501, "五年级上册", 8),
    6: (502, "五年级下册", 8),
    7: (601, "六年级上册", 10),
    8: (602, "六年级下册", 4),
}

CAPTION_KEYS = (
    "loading", "downnow", "unzipnow", "book_need_down", "down_finish", "down_finish_tip",
    "down_fail", "unzip_fail", "err_network", "err_server", "err_slow", "err_damaged",
    "err_space", "yszc_yyxy_title", "yszc_yyxy_content", "yszc_yyxy_dianjichakan",
    "yszc_title", "yszc_yyxy_ji", "yhxy_title", "second_yszc_yhxy_title",
    "second_yszc_yyxy_content", "totalnum", "rightnum", "wrongnum", "rightpercent",
    "please_input", "update_acount_content", "del_acount_content",
)

MIN_WORDS_PER_UNIT = 6
MAX_WORDS_PER_UNIT = 12
MIN_LINES_PER_TEXT = 3
MAX_LINES_PER_TEXT = 8
MIN_TEXTS_PER_UNIT = 1
MAX_TEXTS_PER_UNIT = 3


class SeriesError(Exception):
    pass


@dataclass(frozen=True)
class Word:
    en: str
    cn: str
    yb: str


@dataclass(frozen=True)
class Line:
    en: str
    cn: str


@dataclass(frozen=True)
class Text:
    title: str
    lines: List[Line]


@dataclass(frozen=True)
class Unit:
    title: str
    words: List[Word]
    texts: List[Text]


@dataclass(frozen=True)
class Book:
    index: int
    id: int
    name: str
    grade: int
    volume: int
    units: List[Unit] = field(default_factory=list)
    source: str = ""

    def word_count(self):
        return sum(len(u.words) for u in self.units)


def _fail(path, where, message):
    raise SeriesError("%s: %s: %s" % (path, where, message) if where else "%s: %s" % (path, message))


def _string(obj, key, path, where):
    here = "%s.%s" % (where, key) if where else key
    if not isinstance(obj, dict) or key not in obj:
        _fail(path, here, "missing")
    value = obj[key]
    if not isinstance(value, str) or not value.strip():
        _fail(path, here, "must be a non-empty string")
    if value != value.strip():
        _fail(path, here, "has leading or trailing blanks")
    return value


def _integer(obj, key, path, where=""):
    here = "%s.%s" % (where, key) if where else key
    if not isinstance(obj, dict) or key not in obj:
        _fail(path, here, "missing")
    value = obj[key]
    if not isinstance(value, int) or isinstance(value, bool):
        _fail(path, here, "must be an integer")
    return value


def _list(obj, key, path, where, low, high):
    here = "%s.%s" % (where, key) if where else key
    if not isinstance(obj, dict) or key not in obj:
        _fail(path, here, "missing")
    value = obj[key]
    if not isinstance(value, list):
        _fail(path, here, "must be a list")
    if not low <= len(value) <= high:
        _fail(path, here, "has %d entries, expected %d to %d" % (len(value), low, high))
    return value


def _read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise SeriesError("%s: cannot read: %s" % (path, e.strerror or e))
    except UnicodeDecodeError as e:
        raise SeriesError("%s: not UTF-8: %s" % (path, e))
    except ValueError as e:
        raise SeriesError("%s: not valid JSON: %s" % (path, e))


def _load_unit(raw, path, where):
    if not isinstance(raw, dict):
        _fail(path, where, "must be an object")
    title = _string(raw, "title", path, where)
    words = []
    for n, w in enumerate(_list(raw, "words", path, where, MIN_WORDS_PER_UNIT, MAX_WORDS_PER_UNIT)):
        ww = "%s.words[%d]" % (where, n)
        if not isinstance(w, dict):
            _fail(path, ww, "must be an object")
        words.append(Word(_string(w, "en", path, ww), _string(w, "cn", path, ww), _string(w, "yb", path, ww)))
    texts = []
    for t, raw_text in enumerate(_list(raw, "texts", path, where, MIN_TEXTS_PER_UNIT, MAX_TEXTS_PER_UNIT)):
        tw = "%s.texts[%d]" % (where, t)
        if not isinstance(raw_text, dict):
            _fail(path, tw, "must be an object")
        lines = []
        for n, ln in enumerate(_list(raw_text, "lines", path, tw, MIN_LINES_PER_TEXT, MAX_LINES_PER_TEXT)):
            lw = "%s.lines[%d]" % (tw, n)
            if not isinstance(ln, dict):
                _fail(path, lw, "must be an object")
            lines.append(Line(_string(ln, "en", path, lw), _string(ln, "cn", path, lw)))
        texts.append(Text(_string(raw_text, "title", path, tw), lines))
    return Unit(title, words, texts)


def load_book(series_dir, index):
    path = os.path.join(series_dir, "book%d.json" % index)
    raw = _read_json(path)
    if not isinstance(raw, dict):
        _fail(path, "", "top level must be an object")
    expected_id, expected_name, expected_units = EXPECTED_BOOKS[index]
    if _integer(raw, "index", path) != index:
        _fail(path, "index", "must be %d" % index)
    book_id = _integer(raw, "id", path)
    if book_id != expected_id:
        _fail(path, "id", "must be %d" % expected_id)
    name = _string(raw, "name", path, "")
    if name != expected_name:
        _fail(path, "name", "must be %s" % expected_name)
    grade = _integer(raw, "grade", path)
    volume = _integer(raw, "volume", path)
    if grade != expected_id // 100 or volume != expected_id % 100:
        _fail(path, "grade", "grade %d volume %d do not match id %d" % (grade, volume, book_id))
    raw_units = _list(raw, "units", path, "", expected_units, expected_units)
    units = [_load_unit(u, path, "units[%d]" % i) for i, u in enumerate(raw_units)]
    return Book(index, book_id, name, grade, volume, units, path)


def load_books(series_dir):
    return [load_book(series_dir, i) for i in range(1, BOOK_COUNT + 1)]


def load_captions(series_dir):
    path = os.path.join(series_dir, "captions.json")
    raw = _read_json(path)
    if not isinstance(raw, dict):
        _fail(path, "", "top level must be an object")
    captions = {}
    for key in CAPTION_KEYS:
        captions[key] = _string(raw, key, path, "")
    extra = sorted(set(raw) - set(CAPTION_KEYS))
    if extra:
        _fail(path, extra[0], "unknown caption key")
    return captions


# A same-sound spelling: what the spelling test's keyboard can type, starting with a letter.
_SPELLING = re.compile(r"[A-Za-z][A-Za-z' .-]*")


def _folded(text):
    """The form in which the app compares answers: spaces left out, ASCII capitals folded."""
    return text.replace(" ", "").lower()


def load_homophones(series_dir, books):
    """homophones.txt as {series word: [other spellings]} (see the file's head for its form).

    A word that is no series word, a spelling the keyboard cannot type, the word itself or a
    spelling given twice is a fault, named with its line."""
    path = os.path.join(series_dir, "homophones.txt")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise SeriesError("%s: cannot read: %s" % (path, e.strerror or e))
    except UnicodeDecodeError as e:
        raise SeriesError("%s: not UTF-8: %s" % (path, e))
    words = {w.en for b in books for u in b.units for w in u.words}
    table = {}
    for number, line in enumerate(lines, start=1):
        where = "line %d" % number
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        word, colon, rest = text.partition(":")
        word = word.strip()
        if not colon:
            _fail(path, where, "needs 'word: spelling, spelling'")
        if word not in words:
            _fail(path, where, "'%s' is no word of the series" % word)
        if word in table:
            _fail(path, where, "'%s' is given twice" % word)
        spellings = [s.strip() for s in rest.split(",")]
        seen = {_folded(word)}
        for spelling in spellings:
            if not _SPELLING.fullmatch(spelling) or spelling != spelling.strip():
                _fail(path, where, "'%s' is no spelling the keyboard types" % spelling)
            if _folded(spelling) in seen:
                _fail(path, where, "'%s' repeats the word or another spelling" % spelling)
            seen.add(_folded(spelling))
        table[word] = spellings
    return table


def source_files(series_dir):
    """Every source file the series is made of, for dependency lists and hashes."""
    names = ["book%d.json" % i for i in range(1, BOOK_COUNT + 1)] + ["captions.json", "pronunciations.json"]
    return [os.path.join(series_dir, n) for n in names]


@dataclass(frozen=True)
class Respelling:
    text: str
    say: str
    cn: str = ""


def load_pronunciations(series_dir):
    """The respellings of pronunciations.json, longest text first so a phrase wins over its words."""
    path = os.path.join(series_dir, "pronunciations.json")
    raw = _read_json(path)
    if not isinstance(raw, dict) or not isinstance(raw.get("respell"), list):
        _fail(path, "respell", "must be a list")
    out = []
    for n, entry in enumerate(raw["respell"]):
        where = "respell[%d]" % n
        if not isinstance(entry, dict):
            _fail(path, where, "must be an object")
        extra = sorted(set(entry) - {"text", "say", "cn"})
        if extra:
            _fail(path, "%s.%s" % (where, extra[0]), "unknown key")
        cn = _string(entry, "cn", path, where) if "cn" in entry else ""
        out.append(Respelling(_string(entry, "text", path, where), _string(entry, "say", path, where), cn))
    return sorted(out, key=lambda r: (-len(r.text), r.text))
