#!/usr/bin/python3
"""Candidates for resources/series/homophones.txt: other spellings of a series word's sound.

    tools/content/homophone_candidates.py --series resources/series > /tmp/candidates.txt

Reads a pronouncing dictionary in festival's lexicon form (Debian's festlex-cmu,
/usr/share/festival/dicts/cmu/cmudict-0.4.out) and keeps a spelling only when a word list of
real English words (Debian's wamerican, /usr/share/dict/american-english) has it in lower case,
so names and abbreviations drop out. The output is in the table's own form, one series word a
line; every line is a candidate for a person to confirm or strike, never the table itself:
the dictionary's American sounds merge pairs that British English keeps apart ("aunt", "ant").
Words of more than one word ("by bike") are left out: the lexicon has single words only, and
so are the apostrophe forms ("who's"), which a reviewer adds by hand. Needs festlex-cmu and
wamerican only when run; the build reads the reviewed table.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import series  # noqa: E402

DEFAULT_LEXICON = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"
DEFAULT_WORDS = "/usr/share/dict/american-english"

# ("word" pos (((ph ph) stress) ((ph) stress)))
_ENTRY = re.compile(r'^\("((?:[^"\\]|\\.)*)"\s+\S+\s+\((.*)\)\)\s*$')
_SYLLABLE = re.compile(r"\(\(([^()]*)\)\s*([0-9])\)")


def parse_lexicon(lines):
    """Spelling (lower case) -> set of sounds, each its phones joined. Stress is left out: the
    lexicon gives function words reduced stress ("by" 0, "bye" 1) though they sound alike."""
    sounds = {}
    for line in lines:
        m = _ENTRY.match(line.strip())
        if not m:
            continue
        syllables = _SYLLABLE.findall(m.group(2))
        if not syllables:
            continue
        sound = " ".join(p for phones, _ in syllables for p in phones.split())
        sounds.setdefault(m.group(1).lower(), set()).add(sound)
    return sounds


def candidates(words, sounds, real_words):
    """Series word -> sorted other spellings that share one of its sounds and are real words."""
    by_sound = {}
    for spelling, heard in sounds.items():
        for sound in heard:
            by_sound.setdefault(sound, set()).add(spelling)
    found = {}
    for word in words:
        own = word.lower()
        others = set()
        for sound in sounds.get(own, ()):
            others |= {s for s in by_sound[sound] if s != own and s in real_words}
        if others:
            found[word] = sorted(others)
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--series", required=True)
    parser.add_argument("--lexicon", default=DEFAULT_LEXICON)
    parser.add_argument("--words", default=DEFAULT_WORDS)
    args = parser.parse_args(argv)
    try:
        books = series.load_books(args.series)
        with open(args.lexicon, encoding="latin-1") as f:
            sounds = parse_lexicon(f)
        with open(args.words, encoding="utf-8") as f:
            real_words = {line.strip() for line in f if line.strip() and line.strip() == line.strip().lower()}
    except (series.SeriesError, OSError) as e:
        print("homophone_candidates: %s (festlex-cmu and wamerican installed?)" % e, file=sys.stderr)
        return 1
    words = sorted({w.en for b in books for u in b.units for w in u.words if " " not in w.en})
    for word, others in sorted(candidates(words, sounds, real_words).items(), key=lambda i: i[0].lower()):
        print("%s: %s" % (word, ", ".join(others)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
