#!/usr/bin/python3
"""Measures the textbook recordings' voices: who sounds like whom, questions, pace.

    voice_measures.py --series DIR --sentences DIR

For every cast member the median pitch of their lines (women and children should be at
least 180 Hz, men at most 150 Hz), for every yes/no question the pitch slope over the last
300 ms of its voiced sound (positive: rising), and the words a minute of each speaker's
lines over their sounding time. Figures, printed; the build does not fail on them.
"""

import argparse
import os
import re
import subprocess
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_audio  # noqa: E402
import scene_plan  # noqa: E402
import series  # noqa: E402
import textbook_plan  # noqa: E402

RATE = 16000
FRAME = 640   # 40 ms
HOP = 160     # 10 ms
LOW_HZ, HIGH_HZ = 70.0, 500.0
MEN = ("Mr Brown", "Dad", "Grandpa", "Reporter")


def samples(path):
    result = subprocess.run(["sox", "-D", path, "-t", "raw", "-r", str(RATE), "-c", "1", "-b", "16",
                             "-e", "signed-integer", "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise OSError("sox cannot read %s" % path)
    return numpy.frombuffer(result.stdout, dtype="<i2").astype(numpy.float64) / 32768.0


def pitch_track(x):
    """[(seconds, Hz or 0 for unvoiced)] by autocorrelation of 40 ms frames."""
    out = []
    if len(x) < FRAME:
        return out
    loud = max(1e-6, float(numpy.sqrt(numpy.mean(x ** 2))))
    lo, hi = int(RATE / HIGH_HZ), int(RATE / LOW_HZ)
    window = numpy.hanning(FRAME)
    for start in range(0, len(x) - FRAME, HOP):
        frame = x[start:start + FRAME] * window
        energy = float(numpy.sqrt(numpy.mean(frame ** 2)))
        t = (start + FRAME / 2) / RATE
        if energy < loud * 0.25:
            out.append((t, 0.0))
            continue
        spectrum = numpy.fft.rfft(frame, 2 * FRAME)
        ac = numpy.fft.irfft(spectrum * numpy.conj(spectrum))[:FRAME]
        if ac[0] <= 0:
            out.append((t, 0.0))
            continue
        ac = ac / ac[0]
        lag = lo + int(numpy.argmax(ac[lo:hi]))
        out.append((t, RATE / float(lag) if ac[lag] > 0.45 else 0.0))
    return out


def end_slope(track, span=0.3):
    """Semitones a second over the last span seconds of voiced frames (None if too few)."""
    voiced = [(t, f) for t, f in track if f > 0]
    if len(voiced) < 5:
        return None
    end = voiced[-1][0]
    tail = [(t, 12 * numpy.log2(f)) for t, f in voiced if t >= end - span]
    if len(tail) < 4:
        return None
    ts, st = numpy.array([t for t, _ in tail]), numpy.array([s for _, s in tail])
    return float(numpy.polyfit(ts, st, 1)[0])


def sounding_seconds(x):
    loud = numpy.abs(x) > max(1e-6, float(numpy.max(numpy.abs(x)))) * 0.05
    idx = numpy.nonzero(loud)[0]
    return (idx[-1] - idx[0]) / float(RATE) if len(idx) else 0.0


def measure(books, stage, sentences_dir):
    """{speaker: {"pitch": [Hz...], "words": n, "seconds": s}}, [(book, name, text, slope)]"""
    people, questions = {}, []
    for book in books:
        plan = textbook_plan.plan_book(book, stage)
        speakers = plan.sentence_speakers()
        for name, text in plan.sentence_recordings():
            x = samples(os.path.join(sentences_dir, str(book.id), name))
            track = pitch_track(x)
            who = people.setdefault(speakers[name], {"pitch": [], "words": 0, "seconds": 0.0})
            who["pitch"] += [f for _, f in track if f > 0]
            who["words"] += len(re.findall(r"[A-Za-z']+", text))
            who["seconds"] += sounding_seconds(x)
            if make_audio.is_yes_no_question(text):
                questions.append((book.id, name, text, end_slope(track)))
    return people, questions


def report(people, questions):
    words = seconds = 0
    for name in sorted(people):
        who = people[name]
        median = float(numpy.median(who["pitch"])) if who["pitch"] else 0.0
        wpm = 60.0 * who["words"] / max(0.1, who["seconds"])
        words, seconds = words + who["words"], seconds + who["seconds"]
        band = "man, at most 150 Hz" if name in MEN else "woman or child, at least 180 Hz"
        ok = median <= 150 if name in MEN else median >= 180
        print("voice %-12s median pitch %5.0f Hz (%s: %s), %3.0f words a minute" % (
            name, median, band, "yes" if ok else "NO", wpm))
    print("pace: %.0f words a minute over every line" % (60.0 * words / max(0.1, seconds)))
    rising = sum(1 for *_, slope in questions if slope is not None and slope > 0)
    print("yes/no questions rising at the end: %d/%d" % (rising, len(questions)))
    for book_id, name, text, slope in questions:
        print("    %d/%-12s %+6.1f st/s  %s" % (book_id, name, slope if slope is not None else float("nan"), text))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--series", required=True)
    parser.add_argument("--sentences", required=True, help="the sentence recordings make_audio.py wrote")
    args = parser.parse_args(argv)
    try:
        books = series.load_books(args.series)
        stage = scene_plan.load(args.series, books)
        report(*measure(books, stage, args.sentences))
    except (series.SeriesError, OSError) as e:
        print("voice_measures: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
