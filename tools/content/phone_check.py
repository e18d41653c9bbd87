#!/usr/bin/python3
"""Compares the synthesiser's reading of every word with the series' transcription.

    phone_check.py --series DIR [--voice rms]

Each word's spoken text (after the pronunciation table's respellings) is read by flite
(-ps, its phones) and compared with the word's British IPA transcription ("yb") mapped to
the same phone set. Differences an American voice always makes (the r after vowels, LOT as
the vowel of "father", BATH as that of "cat", a weak vowel's colour) count as accent and are
listed as such; any other difference is listed as a misreading to respell. Prints, never fails.
"""

import argparse
import functools
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_audio  # noqa: E402
import series  # noqa: E402

# British IPA to flite's phones; longest symbols first.
IPA = [("tʃ", "ch"), ("dʒ", "jh"), ("eɪ", "ey"), ("aɪ", "ay"), ("ɔɪ", "oy"), ("əʊ", "ow"), ("aʊ", "aw"),
       ("ɪə", "ih ax"), ("eə", "eh ax"), ("ʊə", "uh ax"), ("iː", "iy"), ("ɑː", "aa"), ("ɔː", "ao"),
       ("uː", "uw"), ("ɜː", "er"), ("i", "iy"), ("u", "uw"), ("ɪ", "ih"), ("e", "eh"), ("æ", "ae"),
       ("ʌ", "ah"), ("ɒ", "ɒ"), ("ʊ", "uh"), ("ə", "ax"), ("p", "p"), ("b", "b"), ("t", "t"), ("d", "d"),
       ("k", "k"), ("ɡ", "g"), ("g", "g"), ("f", "f"), ("v", "v"), ("θ", "th"), ("ð", "dh"), ("s", "s"),
       ("z", "z"), ("ʃ", "sh"), ("ʒ", "zh"), ("h", "hh"), ("m", "m"), ("n", "n"), ("ŋ", "ng"), ("l", "l"),
       ("r", "r"), ("j", "y"), ("w", "w")]
VOWELS = {"iy", "ih", "eh", "ae", "ah", "aa", "ao", "uw", "uh", "er", "ax", "ey", "ay", "oy", "ow", "aw", "ɒ"}
# (British, American) phones an accent, not a misreading, tells apart.
ACCENT = {("ɒ", "aa"), ("ɒ", "ao"), ("aa", "ae"), ("ao", "aa"), ("ax", "ah"), ("ax", "ih"), ("ax", "er"),
          ("ih", "ax"), ("ih", "iy"), ("iy", "ih"), ("ah", "ax"), ("uh", "uw"), ("er", "ax"), ("ax", "eh"),
          ("ax", "aa"), ("ax", "ow"), ("ax", "uw"), ("ow", "ax"), ("ih", "eh"),
          # the American "-dee" of the weekdays, tomato, zebra and ate
          ("ey", "iy"), ("aa", "ey"), ("eh", "iy"), ("eh", "ey"), ("uw", "ax"), ("ax", "ao"), ("ao", "uh"),
          ("z", "s"), ("ah", "er"), ("r", "er"), ("iy", "y")}


def ipa_phones(yb):
    text = yb.replace("ˈ", "").replace("ˌ", "").replace(" ", "").replace("-", "")
    out, i = [], 0
    while i < len(text):
        for sym, phones in IPA:
            if text.startswith(sym, i):
                out += phones.split()
                i += len(sym)
                break
        else:
            i += 1  # a symbol outside the table (a bracket, a stress mark) says nothing
    return out


@functools.lru_cache(maxsize=None)
def flite_phones(text, voice="rms"):
    result = subprocess.run(["flite", "-voice", voice, "-ps", "-t", text, "-o", "none"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return [p for p in result.stdout.decode().split() if p != "pau"]


def compare(british, american):
    """(kind, cost) of the cheapest alignment: kind "same", "accent" or "misread"."""
    n, m = len(british), len(american)
    inf = float("inf")
    # cost[i][j] = (misreadings, accent differences)
    cost = [[(inf, inf)] * (m + 1) for _ in range(n + 1)]
    cost[0][0] = (0, 0)

    def add(a, b):
        return (a[0] + b[0], a[1] + b[1])

    for i in range(n + 1):
        for j in range(m + 1):
            here = cost[i][j]
            if here[0] == inf:
                continue
            if i < n and j < m:
                b, a = british[i], american[j]
                step = (0, 0) if a == b else ((0, 1) if (b, a) in ACCENT else (1, 0))
                cost[i + 1][j + 1] = min(cost[i + 1][j + 1], add(here, step))
            if j < m:
                # The American r after a vowel, or a weak vowel the British transcription leaves out.
                a = american[j]
                after_vowel = j > 0 and american[j - 1] in VOWELS
                # and the d American speech keeps in "grandpa" and "sandwich".
                kept_d = a == "d" and j > 0 and american[j - 1] == "n"
                step = (0, 1) if (a == "r" and after_vowel) or a in ("ax", "ah", "y", "w") or kept_d else (1, 0)
                cost[i][j + 1] = min(cost[i][j + 1], add(here, step))
            if i < n:
                # A weak vowel, a linking r or the yod ("Tuesday") the American voice leaves out.
                step = (0, 1) if british[i] in ("ax", "ih", "r", "y") else (1, 0)
                cost[i + 1][j] = min(cost[i + 1][j], add(here, step))
    misread, accent = cost[n][m]
    return ("misread" if misread else "accent" if accent else "same"), misread


def check(books, respellings, voice="rms"):
    """[(word, kind, British phones, flite phones)] for every distinct word."""
    out, seen = [], set()
    for book in books:
        for unit in book.units:
            for word in unit.words:
                if (word.en, word.yb) in seen or not word.yb:
                    continue
                seen.add((word.en, word.yb))
                said = make_audio.spoken_text(word.en, respellings, word.cn)
                british, american = ipa_phones(word.yb), flite_phones(said, voice)
                kind, _ = compare(british, american)
                out.append((word.en, kind, british, american))
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--series", required=True)
    parser.add_argument("--voice", default="rms")
    args = parser.parse_args(argv)
    try:
        books = series.load_books(args.series)
        rows = check(books, series.load_pronunciations(args.series), args.voice)
    except (series.SeriesError, OSError, subprocess.CalledProcessError) as e:
        print("phone_check: %s" % e, file=sys.stderr)
        return 1
    for kind in ("misread", "accent"):
        listed = [r for r in rows if r[1] == kind]
        print("%s: %d of %d words" % ("misreadings to respell" if kind == "misread" else "accent differences",
                                      len(listed), len(rows)))
        for word, _, british, american in listed:
            print("    %-20s British %-24s flite %s" % (word, " ".join(british), " ".join(american)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
