#!/usr/bin/python3
"""Draws every interface picture into <out>/ui/ and every word picture into <out>/words/.

    generate_art.py --series DIR --out DIR [--jobs N] [--sheets DIR]
    generate_art.py --series DIR --list      (prints every output file, relative to --out)

Word pictures come from the picture table DIR/pictures.json, keyed by word and
meaning. Two words of one book with the same figure fail the run, and so does an
entry showing one of REFUSED_EMOJI (alcohol, weapons, frightening images). With --sheets a
contact sheet per book (book<N>.png: every picture with its word and meaning) and
summary.txt (drawn share, text cards) are written there.

Quiet on success; on failure one line per fault on standard error and exit status 1.
"""

import argparse
import json
import multiprocessing
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import picture_names  # noqa: E402

BOOK_COUNT = 8


class SourceError(Exception):
    pass


def _field(obj, key, kind, where):
    if not isinstance(obj, dict) or key not in obj:
        raise SourceError("%s: missing field '%s'" % (where, key))
    value = obj[key]
    if not isinstance(value, kind) or isinstance(value, bool):
        raise SourceError("%s: field '%s' has the wrong type" % (where, key))
    return value


def _read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise SourceError("%s: cannot read: %s" % (path, e.strerror))
    except ValueError as e:
        raise SourceError("%s: not valid JSON: %s" % (path, e))


def load_books(series_dir):
    """Shelf index -> {"name", "grade", "volume", "units": [[{"en", "cn"}, ...], ...]}."""
    books = {}
    for index in range(1, BOOK_COUNT + 1):
        path = os.path.join(series_dir, "book%d.json" % index)
        data = _read_json(path)
        units = []
        for u, unit in enumerate(_field(data, "units", list, path), start=1):
            where = "%s: units[%d]" % (path, u - 1)
            words = []
            for n, word in enumerate(_field(unit, "words", list, where)):
                wwhere = "%s.words[%d]" % (where, n)
                words.append({"en": _field(word, "en", str, wwhere), "cn": _field(word, "cn", str, wwhere)})
            units.append(words)
        books[index] = {"name": _field(data, "name", str, path), "grade": _field(data, "grade", int, path),
                        "volume": _field(data, "volume", int, path), "units": units}
    return books


TABLE_NAME = "pictures.json"


def load_table(series_dir, books):
    """(en, cn) -> figure entry of the picture table; every word of the series must have one."""
    path = os.path.join(series_dir, TABLE_NAME)
    data = _read_json(path)
    entries = data.get("pictures") if isinstance(data, dict) else None
    if not isinstance(entries, dict):
        raise SourceError("%s: missing object 'pictures'" % path)
    table = {}
    for key, spec in entries.items():
        en, bar, cn = key.partition("|")
        if not bar or not en or not cn:
            raise SourceError("%s: key '%s' is not 'word|meaning'" % (path, key))
        table[(en, cn)] = spec
    missing = sorted({"%s|%s" % (w["en"], w["cn"]) for b in books.values() for unit in b["units"] for w in unit
                      if (w["en"], w["cn"]) not in table})
    if missing:
        raise SourceError("%s: no picture for %s" % (path, ", ".join(missing)))
    return table


# Emoji no picture of a children's app may show: alcohol, smoking, weapons and frightening
# images. Compared without variation selectors and skin tones, so every form is caught.
REFUSED_EMOJI = frozenset(
    "🍾🍷🍸🍹🍺🍻🥂🥃🍶🧉🚬"        # alcohol and smoking
    "🔫🔪🗡⚔💣🧨🏹🪓🪃🩸💉⚰⚱"     # weapons, blood, needles, coffins
    "💀☠👻👹👺👿😈🧟🧛🎃🕷🕸🦂😱🤬😡👽👾🤡🤯"  # frightening faces and creatures
)
_MODIFIERS = {"\ufe0e", "\ufe0f"} | {chr(c) for c in range(0x1F3FB, 0x1F400)}


def _glyphs_of(spec):
    """Every string of a table entry, options included."""
    if isinstance(spec, str):
        yield spec
    elif isinstance(spec, dict):
        for value in spec.values():
            yield from _glyphs_of(value)
    elif isinstance(spec, list):
        for value in spec:
            yield from _glyphs_of(value)


def refused_in(spec):
    """The refused emoji a string, or any nesting of lists and objects of strings, shows."""
    return sorted({c for text in _glyphs_of(spec) for c in text if c not in _MODIFIERS} & REFUSED_EMOJI)


def refused_faults(table):
    """One fault per picture table entry that shows a refused emoji."""
    faults = []
    for (en, cn), spec in sorted(table.items()):
        refused = refused_in(spec)
        if refused:
            faults.append("picture of '%s' (%s) shows refused emoji %s" % (en, cn, " ".join(refused)))
    return faults


def word_tasks(books, table=None):
    tasks = []
    seq = 0
    for b in sorted(books):
        for u, words in enumerate(books[b]["units"], start=1):
            for w, word in enumerate(words, start=1):
                spec = table[(word["en"], word["cn"])] if table is not None else None
                tasks.append(("word", "words/b%d_w%d_%d.png" % (b, u, w), word, seq, spec, b))
                seq += 1
    return tasks


def ui_tasks():
    return [("ui", "ui/" + entry[0], entry) for entry in picture_names.PICTURES]


def _render(task, out_dir, books):
    import draw
    import recipes
    import word_pictures

    path = os.path.join(out_dir, task[1])
    digest = None
    if task[0] == "ui":
        name, w, h, recipe_name, params = task[2]
        surface, ctx = draw.new_canvas(w, h)
        aspect = params.get("aspect")
        if aspect:
            # Draw at the proportions shown on screen, then squeeze into the canvas.
            sx, sy = aspect
            k = min(sx, sy)
            lw, lh = w * sx / k, h * sy / k
            ctx.scale(w / lw, h / lh)
            w, h = lw, lh
        recipes.RECIPES[recipe_name](ctx, w, h, params, books)
    else:
        pw, ph = picture_names.WORD_PICTURE_SIZE
        surface, ctx = draw.new_canvas(pw, ph)
        digest = word_pictures.draw_word(ctx, pw, ph, task[2], task[3], task[4])
    draw.save_png(surface, path)
    return digest


_worker_state = {}


def _init_worker(out_dir, books):
    _worker_state["out"] = out_dir
    _worker_state["books"] = books


def _run(task):
    """(fault or None, figure digest of a word picture)."""
    try:
        return None, _render(task, _worker_state["out"], _worker_state["books"])
    except Exception as e:  # a failed picture is reported by name, never silently skipped
        return "%s: %s: %s" % (task[1], type(e).__name__, e), None


def duplicate_faults(tasks, digests):
    """One fault per pair of words of one book that show the same figure."""
    import word_pictures
    by_book = {}
    for task, digest in zip(tasks, digests):
        if task[0] == "word":
            by_book.setdefault(task[5], []).append(("'%s' (%s)" % (task[2]["en"], task[2]["cn"]), digest))
    return ["book %d: %s and %s have the same picture" % (b, x, y)
            for b in sorted(by_book) for x, y in word_pictures.same_picture_pairs(by_book[b])]


def write_sheets(sheets, out_dir, books, tasks, digests):
    """A contact sheet per book and a summary of drawn shares and word cards."""
    import word_pictures
    os.makedirs(sheets, exist_ok=True)
    lines = []
    for b in sorted(books):
        words = [(t, d) for t, d in zip(tasks, digests) if t[0] == "word" and t[5] == b]
        entries = [(os.path.join(out_dir, t[1]), t[2]["en"], t[2]["cn"]) for t, _ in words]
        title = "%s  (book %d, %d words)" % (books[b]["name"], b, len(words))
        word_pictures.contact_sheet(os.path.join(sheets, "book%d.png" % b), title, entries)
        cards = [t[2]["en"] for t, d in words if d is None]
        lines.append("book %d: %d/%d drawn (%.1f %%), word cards: %s" % (
            b, len(words) - len(cards), len(words), 100.0 * (len(words) - len(cards)) / max(1, len(words)),
            ", ".join(cards) or "none"))
    tmp = os.path.join(sheets, "summary.txt.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, os.path.join(sheets, "summary.txt"))


def plan_faults(table):
    """The picture plan rule over the whole series: no two words share their main element
    unless they are an intended contrast drawn apart by a large mark, or still wait in
    shared_pictures to be redrawn."""
    import itertools
    import picture_plan
    import shared_pictures
    known = [pair for keys in shared_pictures.GROUPS.values() for pair in itertools.combinations(keys, 2)]
    by_key = {"%s|%s" % key: spec for key, spec in table.items()}
    return ["picture plan: %s" % f for f in picture_plan.faults(by_key, known)]


def check_recipes():
    import recipes
    missing = sorted({e[0] for e in picture_names.PICTURES if e[3] not in recipes.RECIPES})
    names = [e[0] for e in picture_names.PICTURES]
    dupes = sorted({n for n in names if names.count(n) > 1})
    errors = ["%s: no drawing recipe" % n for n in missing]
    errors += ["%s: listed twice" % n for n in dupes]
    return errors


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--series", required=True, help="folder holding book1.json ... book8.json")
    parser.add_argument("--out", help="resources folder to write ui/ and words/ into")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--list", action="store_true", help="print every output file and exit")
    parser.add_argument("--sheets", help="folder to write a contact sheet per book into")
    args = parser.parse_args(argv)

    try:
        books = load_books(args.series)
    except SourceError as e:
        print("generate_art: %s" % e, file=sys.stderr)
        return 1
    if args.list:
        sys.stdout.write("".join(t[1] + "\n" for t in ui_tasks() + word_tasks(books)))
        return 0
    try:
        table = load_table(args.series, books)
    except SourceError as e:
        print("generate_art: %s" % e, file=sys.stderr)
        return 1
    errors = refused_faults(table)
    if errors:
        for e in errors:
            print("generate_art: %s" % e, file=sys.stderr)
        return 1
    tasks = ui_tasks() + word_tasks(books, table)
    if not args.out:
        parser.error("--out is required unless --list is given")

    errors = check_recipes()
    if errors:
        for e in errors:
            print("generate_art: %s" % e, file=sys.stderr)
        return 1
    for sub in ("ui", "words"):
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)

    jobs = max(1, args.jobs)
    if jobs == 1:
        _init_worker(args.out, books)
        results = [_run(t) for t in tasks]
    else:
        with multiprocessing.Pool(jobs, _init_worker, (args.out, books)) as pool:
            results = pool.map(_run, tasks, chunksize=8)
    errors = [fault for fault, _ in results if fault]
    digests = [digest for _, digest in results]
    if not errors:
        errors = duplicate_faults(tasks, digests) + plan_faults(table)
    if not errors and args.sheets:
        write_sheets(args.sheets, args.out, books, tasks, digests)
    for e in errors:
        print("generate_art: %s" % e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
