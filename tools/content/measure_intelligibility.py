#!/usr/bin/python3
"""Measures how well the word recordings can be understood by an offline recogniser.

    measure_intelligibility.py --series DIR --words DIR [--jobs N] [--misses]
    measure_intelligibility.py --series DIR --voice "flite -voice rms" [--lead 0.15] [--jobs N]
    ... [--series-wide] [--pairs]

Each word recording b<book>_w<unit>_<word>.mp3 is decoded by pocketsphinx (Debian's
pocketsphinx-en-us model) with a grammar that allows exactly one entry of that book's
word list; a recording counts as understood when the recogniser picks its own entry.
The share understood is printed per book and for the whole series. With --voice the
words are synthesised first through the generator's own pipeline with that voice, so
voices and settings can be compared without a build.

With --series-wide every distinct word is judged again against every word of the series;
with --pairs each of MINIMAL_PAIRS' targets is synthesised in the word voice and judged
against its five confusers. Both print figures, not verdicts.

The recogniser's dictionary is the model's own, with a few entries of ours for words it
lacks and the intended reading of heteronyms ("read books" present, book 8's "read"
past), so a wrong reading by the synthesiser is counted as a miss.
"""

import argparse
import json
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_audio  # noqa: E402
import series  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"
# Words the model's dictionary lacks, in its phone set.
EXTRA_PRONUNCIATIONS = {
    "maths": "M AE TH S",
    "pe": "P IY IY",
    "sharpener": "SH AA R P AH N ER",
    "pipa": "P IY P AH",
    "toothache": "T UW TH EY K",
}
# (entry, token) -> the one reading the entry means.
INTENDED = {
    ("read books", "read"): "R IY D",
    ("read", "read"): "R EH D",
}
TOKEN = re.compile(r"[a-z']+")


class MeasureError(Exception):
    pass


def _tokens(entry):
    return TOKEN.findall(entry.lower())


def _load_dictionary():
    prons = {}
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            word = re.sub(r"\(\d+\)$", "", parts[0])
            prons.setdefault(word, []).append(" ".join(parts[1:]))
    for word, pron in EXTRA_PRONUNCIATIONS.items():
        prons.setdefault(word, [pron])
    return prons


def book_grammar(entries, prons):
    """(dictionary lines, JSGF text, entry -> token string) for one book's word list."""
    lines, alternatives, spoken = [], [], {}
    seen = set()
    for n, entry in enumerate(entries):
        tokens = []
        for t in _tokens(entry):
            intended = INTENDED.get((entry.lower(), t))
            if intended:
                name = "%s_%d" % (t.replace("'", ""), n)
                variants = [intended]
            else:
                name = t
                variants = prons.get(t)
                if not variants:
                    raise MeasureError("no pronunciation for '%s' (in '%s')" % (t, entry))
            if name not in seen:
                seen.add(name)
                lines += ["%s%s %s" % (name, "" if i == 0 else "(%d)" % (i + 1), v) for i, v in enumerate(variants)]
            tokens.append(name)
        phrase = " ".join(tokens)
        spoken[entry] = phrase
        alternatives.append("( %s )" % phrase)
    jsgf = "#JSGF V1.0;\ngrammar words;\npublic <word> = %s;\n" % " | ".join(sorted(set(alternatives)))
    return lines, jsgf, spoken


def _pcm(path):
    # -D: no dither, so the measure itself repeats exactly.
    result = subprocess.run(["sox", "-D", path, "-t", "raw", "-r", "16000", "-c", "1", "-b", "16",
                             "-e", "signed-integer", "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise MeasureError("sox cannot read %s: %s" % (path, result.stderr.decode(errors="replace").strip()))
    return result.stdout


_decoder = {}


def _init(dict_path, jsgf_path):
    from pocketsphinx import Decoder
    config = Decoder.default_config()
    config.set_string("-hmm", os.path.join(MODEL, "en-us"))
    config.set_string("-dict", dict_path)
    config.set_string("-jsgf", jsgf_path)
    config.set_string("-logfn", os.devnull)
    _decoder["d"] = Decoder(config)


def _recognise(path):
    decoder = _decoder["d"]
    decoder.start_utt()
    decoder.process_raw(_pcm(path), False, True)
    decoder.end_utt()
    hyp = decoder.hyp()
    return hyp.hypstr if hyp is not None else ""


def measure_book(book, words_dir, jobs, prons):
    """[(entry, file, heard entry or '')] for every word of one book."""
    entries = [w.en for u in book.units for w in u.words]
    files = [os.path.join(words_dir, "b%d_w%d_%d.mp3" % (book.index, ui, wi))
             for ui, u in enumerate(book.units, start=1) for wi in range(1, len(u.words) + 1)]
    for f in files:
        if not os.path.isfile(f):
            raise MeasureError("missing recording %s" % f)
    return _judge(entries, files, entries, jobs, prons)


def _synthesise(books, respellings, voice, lead, out_dir, jobs):
    make_audio.VOICE = voice
    make_audio.LOUDNESS = make_audio.loudness(lead)
    make_audio.generate(books, out_dir, os.path.join(out_dir, "sentences"), os.path.join(out_dir, "cache"), jobs,
                        respellings, words_only=True)
    return os.path.join(out_dir, "words")


def series_competitors(books, words_dir, jobs, prons):
    """[(entry, file, heard)] for every distinct word of the series, each judged against every
    other word of the series (the per-book measure only lets that book's words compete)."""
    seen, entries, files = set(), [], []
    for book in books:
        for ui, unit in enumerate(book.units, start=1):
            for wi, word in enumerate(unit.words, start=1):
                if word.en.lower() in seen:
                    continue
                seen.add(word.en.lower())
                entries.append(word.en)
                files.append(os.path.join(words_dir, "b%d_w%d_%d.mp3" % (book.index, ui, wi)))
    return _judge(entries, files, entries, jobs, prons)


def _judge(entries, files, competitors, jobs, prons):
    lines, jsgf, spoken = book_grammar(competitors, prons)
    by_tokens = {}
    for entry, phrase in spoken.items():
        by_tokens.setdefault(phrase, entry)
    with tempfile.TemporaryDirectory(prefix="wf_measure_") as tmp:
        dict_path, jsgf_path = os.path.join(tmp, "words.dict"), os.path.join(tmp, "words.gram")
        with open(dict_path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        with open(jsgf_path, "w", encoding="utf-8") as f:
            f.write(jsgf)
        with multiprocessing.Pool(max(1, jobs), _init, (dict_path, jsgf_path)) as pool:
            heard = pool.map(_recognise, files, chunksize=4)
    return [(entry, f, by_tokens.get(h, h)) for entry, f, h in zip(entries, files, heard)]


# The minimal pairs children are drilled on: a word of the series (or its sound) against five
# words it is mixed up with, the first being its pair.
MINIMAL_PAIRS = [
    ("eye", ["bye", "I", "my", "pie", "tie"]), ("ship", ["chip", "sheep", "shop", "sip", "hip"]),
    ("sheep", ["cheap", "ship", "sheet", "jeep", "sleep"]), ("hat", ["had", "hot", "hut", "cat", "heart"]),
    ("man", ["men", "mat", "map", "moon", "van"]), ("bag", ["back", "big", "beg", "bad", "bat"]),
    ("pen", ["pan", "pin", "ten", "bell", "men"]), ("cat", ["cut", "cap", "cart", "hat", "cot"]),
    ("bed", ["bad", "bet", "bird", "red", "bid"]), ("big", ["pig", "bag", "beg", "dig", "bit"]),
    ("pig", ["big", "peg", "pick", "fig", "pit"]), ("fish", ["dish", "fist", "wish", "fresh", "fit"]),
    ("three", ["tree", "free", "sea", "thee", "tea"]), ("thin", ["tin", "fin", "sin", "think", "thing"]),
    ("mouth", ["mouse", "moth", "south", "mount", "math"]), ("rice", ["lice", "nice", "rise", "race", "ice"]),
    ("light", ["right", "night", "like", "white", "lied"]), ("red", ["led", "bed", "read", "rod", "rid"]),
    ("long", ["wrong", "lung", "song", "lawn", "log"]), ("rain", ["lane", "train", "ran", "main", "brain"]),
    ("van", ["fan", "man", "ban", "vine", "pan"]), ("fan", ["van", "fun", "fin", "pan", "fine"]),
    ("west", ["vest", "best", "wet", "rest", "waste"]), ("wet", ["vet", "what", "bet", "wait", "net"]),
    ("sing", ["sink", "thing", "sin", "song", "sun"]), ("seat", ["sit", "sheet", "eat", "set", "suit"]),
    ("sit", ["seat", "set", "sip", "fit", "sat"]), ("full", ["fool", "fall", "pull", "fell", "foot"]),
    ("pull", ["pool", "full", "ball", "bull", "pole"]), ("cap", ["cab", "cup", "cape", "cat", "gap"]),
    ("back", ["bag", "pack", "black", "buck", "bike"]), ("dog", ["duck", "dock", "dig", "log", "talk"]),
    ("duck", ["dock", "dog", "luck", "dark", "deck"]), ("bus", ["buzz", "boss", "bush", "us", "bath"]),
    ("shop", ["chop", "ship", "sharp", "hop", "stop"]), ("chair", ["share", "cheer", "hair", "care", "chain"]),
    ("watch", ["wash", "what", "match", "wish", "wet"]), ("shoes", ["choose", "sues", "shows", "zoos", "news"]),
    ("juice", ["choose", "use", "goose", "loose", "shoes"]), ("leg", ["lag", "log", "egg", "beg", "let"]),
    ("desk", ["disk", "dusk", "task", "deck", "best"]), ("milk", ["mill", "silk", "meal", "walk", "mix"]),
    ("cake", ["cage", "kick", "coke", "lake", "cape"]), ("bike", ["back", "like", "bite", "bake", "pike"]),
    ("nose", ["knows", "noise", "rose", "nurse", "news"]), ("tree", ["three", "free", "tea", "true", "try"]),
    ("boat", ["vote", "both", "bought", "coat", "bit"]), ("coat", ["goat", "cot", "cut", "code", "boat"]),
    ("ear", ["year", "air", "hear", "are", "eat"]), ("hot", ["hat", "hut", "pot", "hurt", "hop"]),
]


def minimal_pairs(voice_dir, jobs, prons, respellings, voice):
    """[(target, heard)] for each minimal pair: the target word synthesised in the word voice and
    judged against its five confusers."""
    out = []
    with tempfile.TemporaryDirectory(prefix="wf_pairs_") as tmp:
        files = []
        for n, (target, _) in enumerate(MINIMAL_PAIRS):
            path = os.path.join(tmp, "p%d.mp3" % n)
            make_audio.VOICE = voice
            with tempfile.TemporaryDirectory(dir=tmp) as work:
                make_audio._speak(make_audio.spoken_text(target, respellings), path, work)
            files.append(path)
        for n, ((target, confusers), path) in enumerate(zip(MINIMAL_PAIRS, files)):
            lines, jsgf, spoken = book_grammar([target] + confusers, prons)
            dict_path, jsgf_path = os.path.join(tmp, "p%d.dict" % n), os.path.join(tmp, "p%d.gram" % n)
            with open(dict_path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            with open(jsgf_path, "w", encoding="utf-8") as f:
                f.write(jsgf)
            _init(dict_path, jsgf_path)
            heard = _recognise(path)
            by_tokens = {phrase: entry for entry, phrase in reversed(list(spoken.items()))}
            out.append((target, by_tokens.get(heard, heard)))
    return out


def report_pairs(rows):
    right = sum(1 for target, heard in rows if heard.lower() == target.lower())
    print("minimal pairs: %d/%d targets heard as themselves against five confusers" % (right, len(rows)))
    for target, heard in rows:
        if heard.lower() != target.lower():
            print("    %-10s heard as %s" % (target, heard or "(nothing)"))
    return right


def report(results, misses):
    total = right = 0
    for index, rows in results:
        ok = sum(1 for entry, _, heard in rows if heard.lower() == entry.lower())
        total += len(rows)
        right += ok
        print("book %d: %d/%d understood (%.1f %%)" % (index, ok, len(rows), 100.0 * ok / len(rows)))
        if misses:
            for entry, path, heard in rows:
                if heard.lower() != entry.lower():
                    print("    %-24s heard as %-24s %s" % (entry, heard or "(nothing)", os.path.basename(path)))
    print("series: %d/%d understood (%.1f %%)" % (right, total, 100.0 * right / max(1, total)))
    return right, total


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--series", required=True)
    parser.add_argument("--words", help="folder of the built word recordings (resources/words)")
    parser.add_argument("--voice", help="synthesise first with this flite command, e.g. 'flite -voice rms'")
    parser.add_argument("--lead", type=float, default=None, help="leading silence in seconds with --voice")
    parser.add_argument("--written", action="store_true", help="with --voice: ignore the pronunciation table")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--misses", action="store_true", help="list every word not understood")
    parser.add_argument("--series-wide", action="store_true",
                        help="also judge every distinct word against every word of the series")
    parser.add_argument("--pairs", action="store_true",
                        help="also judge the minimal pairs, synthesised in the word voice")
    args = parser.parse_args(argv)
    if bool(args.words) == bool(args.voice):
        parser.error("give exactly one of --words and --voice")
    try:
        books = series.load_books(args.series)
        prons = _load_dictionary()
        with tempfile.TemporaryDirectory(prefix="wf_voice_") as tmp:
            words = args.words
            if args.voice:
                lead = make_audio.LEAD_SILENCE if args.lead is None else args.lead
                respellings = [] if args.written else series.load_pronunciations(args.series)
                words = _synthesise(books, respellings, args.voice.split(), lead, tmp, args.jobs)
            results = [(b.index, measure_book(b, words, args.jobs, prons)) for b in books]
            report(results, args.misses)
            if args.series_wide:
                rows = series_competitors(books, words, args.jobs, prons)
                right = sum(1 for entry, _, heard in rows if heard.lower() == entry.lower())
                print("series-wide: %d/%d distinct words understood with every series word competing (%.1f %%)" % (
                    right, len(rows), 100.0 * right / max(1, len(rows))))
                if args.misses:
                    for entry, path, heard in rows:
                        if heard.lower() != entry.lower():
                            print("    %-24s heard as %-24s %s" % (entry, heard or "(nothing)", os.path.basename(path)))
            if args.pairs:
                respellings = [] if args.written else series.load_pronunciations(args.series)
                report_pairs(minimal_pairs(tmp, args.jobs, prons, respellings,
                                           args.voice.split() if args.voice else make_audio.VOICE))
    except (series.SeriesError, MeasureError, OSError, make_audio.AudioError) as e:
        print("measure_intelligibility: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
