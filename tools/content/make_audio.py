#!/usr/bin/python3
"""Speaks every word and textbook sentence and synthesises the interface effects.

    make_audio.py --series DIR --out RESOURCES --sentences DIR --cache DIR [--jobs N]

Words go to RESOURCES/words/b<book>_w<unit>_<word>.mp3, effects to
RESOURCES/sounds/ef_*.mp3, sentence recordings to DIR/<book id>/<name>.mp3 (the
names of the textbook plan). Recordings are cached by the hash of what they are
made from, so only a changed text or changed settings is synthesised again.
"""

import argparse
import hashlib
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scene_plan  # noqa: E402
import series  # noqa: E402
import textbook_plan  # noqa: E402

# Part of every cache key: bump when the pipeline below changes its output.
PIPELINE_VERSION = 3
# The voice of the word recordings: the one an offline recogniser understood best among
# flite's (measure_intelligibility.py).
VOICE = ["flite", "-voice", "rms"]
# Sentences are spoken in each speaker's voice (scenes.json) at a child's listening pace:
# flite's own pace is about 187 words a minute, this brings it to about 145.
SENTENCE_STRETCH = 1.45
# A yes/no question ends rising: the pitch bends up over its last voiced stretch.
QUESTION_RISE_CENTS = 600
QUESTION_RISE_SECONDS = 0.45
_AUXILIARIES = ("is", "are", "am", "was", "were", "do", "does", "did", "can", "could", "may", "will",
                "would", "shall", "should", "have", "has")
# A short lead-in keeps the first consonant from being clipped by the player's start.
LEAD_SILENCE = 0.15


def loudness(lead):
    return ["gain", "-n", "-3", "pad", "%g" % lead, "0.2"]


LOUDNESS = loudness(LEAD_SILENCE)
# sox dithers with random noise when it writes 16 bits; without it the same text gives the same file.
NO_DITHER = "-D"
# 64 kbps mono with the low-pass at the voices' own limit (16 kHz sampling keeps up to 8 kHz),
# so /s/ and /sh/ keep their hiss.
ENCODE = ["lame", "--quiet", "-m", "m", "-b", "64", "--lowpass", "8", "--noreplaygain"]

RATE = ["-r", "44100", "-c", "1", "-b", "16"]
# Each effect is one or more sox synth segments played one after the other.
EFFECTS = {
    # a soft click
    "ef_btn": [["synth", "0.045", "sine", "1400", "fade", "q", "0.002", "0.045", "0.035", "gain", "-8"]],
    # a low two-tone buzz
    "ef_wrong": [
        ["synth", "0.14", "square", "233", "lowpass", "1200", "fade", "q", "0.005", "0.14", "0.03", "gain", "-16"],
        ["synth", "0.22", "square", "174", "lowpass", "1000", "fade", "q", "0.005", "0.22", "0.08", "gain", "-16"],
    ],
    # a bright rising chime
    "ef_right": [
        ["synth", "0.09", "sine", "1047", "fade", "q", "0.003", "0.09", "0.03", "gain", "-8"],
        ["synth", "0.09", "sine", "1319", "fade", "q", "0.003", "0.09", "0.03", "gain", "-8"],
        ["synth", "0.35", "sine", "1568", "sine", "3136", "remix", "-", "fade", "q", "0.003", "0.35", "0.3",
         "gain", "-8"],
    ],
    # a light key tick
    "ef_keyboard": [["synth", "0.025", "sine", "2600", "fade", "q", "0.001", "0.025", "0.02", "gain", "-12"]],
    # a soft pop
    "ef_del": [["synth", "0.08", "sine", "700-250", "fade", "q", "0.003", "0.08", "0.06", "gain", "-8"]],
    # a dull thud
    "ef_del_wrong": [["synth", "0.18", "sine", "110-60", "lowpass", "400", "fade", "q", "0.002", "0.18", "0.15",
                      "gain", "-4"]],
    # a short rising fanfare: three quick notes and a held chord
    "ef_fanfare": [
        ["synth", "0.11", "square", "523", "lowpass", "3000", "fade", "q", "0.004", "0.11", "0.03", "gain", "-18"],
        ["synth", "0.11", "square", "659", "lowpass", "3000", "fade", "q", "0.004", "0.11", "0.03", "gain", "-18"],
        ["synth", "0.11", "square", "784", "lowpass", "3000", "fade", "q", "0.004", "0.11", "0.03", "gain", "-18"],
        ["synth", "0.6", "sine", "1047", "sine", "1319", "remix", "-", "fade", "q", "0.005", "0.6", "0.45",
         "gain", "-9"],
    ],
}


class AudioError(Exception):
    pass


def _run(args, **kw):
    # Argument lists only: the texts never pass through a shell.
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if result.returncode != 0:
        raise AudioError("%s failed (%d): %s" % (args[0], result.returncode, result.stderr.decode(errors="replace")))


def is_yes_no_question(text):
    """Whether a text ends with a question answered yes or no ("Is it in the box?"), which rises,
    rather than one asking what, where or which of two ("Is it a boy or a girl?"), which falls."""
    parts = [p for p in re.split(r"(?<=[.!?])\s+", text.strip()) if p]
    if not parts or not parts[-1].endswith("?"):
        return False
    words = re.findall(r"[A-Za-z']+", parts[-1].lower())
    return bool(words) and words[0] in _AUXILIARIES and "or" not in words


def _voiced_end(wav_path):
    """Seconds from the start of a 16-bit mono WAV to the end of its last loud stretch."""
    import array
    import wave
    with wave.open(wav_path, "rb") as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    samples = array.array("h", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    peak = max((abs(v) for v in samples), default=0)
    limit = peak * 0.1
    for i in range(len(samples) - 1, -1, -1):
        if abs(samples[i]) > limit:
            return i / float(rate)
    return 0.0


def _speak(text, target, tmp, voice=None):
    """voice: None for the word voice, or {"synth", "shift", "stretch"} of a speaker's sentences."""
    text_file = os.path.join(tmp, "text.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    raw = os.path.join(tmp, "raw.wav")
    level = os.path.join(tmp, "level.wav")
    if voice is None:
        # flite and espeak-ng name their output option differently; the measure compares both.
        _run(VOICE + ["-f", text_file, "-w" if VOICE[0] == "espeak-ng" else "-o", raw])
        _run(["sox", NO_DITHER, raw, level] + LOUDNESS)
    else:
        _run(["flite", "-voice", voice["synth"], "--setf", "duration_stretch=%g" % voice["stretch"],
              "-f", text_file, "-o", raw])
        effects = []
        if voice["shift"]:
            effects += ["pitch", "%d" % voice["shift"]]
        if voice.get("rise"):
            start = max(0.0, _voiced_end(raw) - QUESTION_RISE_SECONDS)
            effects += ["bend", "%.3f,%d,%.3f" % (start, QUESTION_RISE_CENTS, QUESTION_RISE_SECONDS)]
        _run(["sox", NO_DITHER, raw, level] + effects + LOUDNESS)
    _run(ENCODE + [level, target])


def sentence_voice(person, text):
    """How a cast member says a sentence: their voice, shift, the child's pace and a rise."""
    return {"synth": person.voice, "shift": person.shift, "stretch": SENTENCE_STRETCH,
            "rise": is_yes_no_question(text)}


def _synthesise_effect(segments, target, tmp):
    parts = []
    for i, segment in enumerate(segments):
        part = os.path.join(tmp, "part%d.wav" % i)
        _run(["sox", NO_DITHER, "-R", "-n"] + RATE + [part] + segment)
        parts.append(part)
    joined = os.path.join(tmp, "joined.wav")
    _run(["sox", NO_DITHER] + parts + [joined])
    _run(ENCODE + [joined, target])


def cache_key(kind, what):
    recipe = {"v": PIPELINE_VERSION, "kind": kind, "what": what, "encode": ENCODE}
    if kind == "line":
        recipe["loudness"] = LOUDNESS
        recipe["rise"] = [QUESTION_RISE_CENTS, QUESTION_RISE_SECONDS]
    elif kind == "speech":
        recipe["voice"] = VOICE
        recipe["loudness"] = LOUDNESS
    else:
        recipe["rate"] = RATE
    return hashlib.sha256(json.dumps(recipe, sort_keys=True, ensure_ascii=False).encode("utf-8")).hexdigest()


def _make(job):
    key, kind, what, cache_dir = job
    target = os.path.join(cache_dir, key[:2], key + ".mp3")
    try:
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="wf_audio_") as tmp:
            out = os.path.join(tmp, "out.mp3")
            if kind == "speech":
                _speak(what, out, tmp)
            elif kind == "line":
                _speak(what["text"], out, tmp, what["voice"])
            else:
                _synthesise_effect(what, out, tmp)
            shutil.copyfile(out, target + ".part")
            os.replace(target + ".part", target)
    except (AudioError, OSError) as e:
        return "%s: %s" % ({"speech": what, "line": what.get("text") if isinstance(what, dict) else what}.get(
            kind, "effect"), e)
    return None


def spoken_text(text, respellings, cn=None):
    """What the synthesiser is given for a written text: respelled where it reads it wrongly.

    A respelling with a meaning applies only to the word entry of that meaning; the
    others replace whole words or phrases anywhere, the longest first, in one pass.
    """
    for r in respellings:
        if r.cn and r.cn == cn and r.text == text:
            return r.say
    general = [r for r in respellings if not r.cn]
    if not general:
        return text
    says = {r.text: r.say for r in general}
    pattern = r"(?<![A-Za-z'])(%s)(?![A-Za-z'])" % "|".join(re.escape(r.text) for r in general)
    return re.sub(pattern, lambda m: says[m.group(1)], text)


def recordings(books, resources, sentences, respellings=(), words_only=False, stage=None):
    """Output path -> (kind, what) for every recording of the series.

    With a scene plan (scene_plan.Stage) each sentence is spoken in its speaker's voice.
    """
    out = {}
    for book in books:
        for u, unit in enumerate(book.units, start=1):
            for w, word in enumerate(unit.words, start=1):
                out[os.path.join(resources, "words", "b%d_w%d_%d.mp3" % (book.index, u, w))] = (
                    "speech", spoken_text(word.en, respellings, word.cn))
        if words_only:
            continue
        plan = textbook_plan.plan_book(book, stage)
        speakers = plan.sentence_speakers()
        for name, text in plan.sentence_recordings():
            said = spoken_text(text, respellings)
            path = os.path.join(sentences, str(book.id), name)
            if stage is None:
                out[path] = ("speech", said)
            else:
                voice = sentence_voice(stage.cast[speakers[name]], text)
                out[path] = ("line", {"text": said, "voice": voice})
    if words_only:
        return out
    for name, segments in EFFECTS.items():
        out[os.path.join(resources, "sounds", name + ".mp3")] = ("effect", segments)
    return out


def _load_manifest(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        return data if isinstance(data, dict) else {}
    except (OSError, ValueError):
        return {}


def _save_manifest(path, manifest):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(manifest, f, sort_keys=True, indent=0)
    os.replace(tmp, path)


WORD_RECORDING = re.compile(r"^b\d+_w\d+_\d+\.mp3$")


def _prune(sentences, words, wanted):
    """Removes recordings a shorter series no longer has, so none is shipped stale.

    The words folder also holds the word pictures, so only word recordings are
    considered there.
    """
    if os.path.isdir(sentences):
        for root, _, files in os.walk(sentences):
            for name in files:
                path = os.path.join(root, name)
                if path not in wanted:
                    os.remove(path)
    if os.path.isdir(words):
        for name in os.listdir(words):
            path = os.path.join(words, name)
            if WORD_RECORDING.match(name) and path not in wanted:
                os.remove(path)


def generate(books, resources, sentences, cache_dir, jobs, respellings=(), words_only=False, stage=None):
    wanted = recordings(books, resources, sentences, respellings, words_only, stage)
    keys = {path: cache_key(kind, what) for path, (kind, what) in wanted.items()}
    os.makedirs(cache_dir, exist_ok=True)
    manifest_path = os.path.join(cache_dir, "manifest.json")
    manifest = _load_manifest(manifest_path)

    missing = {}
    for path, key in keys.items():
        if not os.path.exists(os.path.join(cache_dir, key[:2], key + ".mp3")):
            kind, what = wanted[path]
            missing[key] = (key, kind, what, cache_dir)
    errors = []
    if missing:
        with multiprocessing.Pool(max(1, jobs)) as pool:
            errors = [e for e in pool.map(_make, sorted(missing.values(), key=lambda j: j[0]), chunksize=4) if e]
    if errors:
        raise AudioError("\n".join(errors))

    _prune(sentences, os.path.join(resources, "words"), set(wanted))
    for path, key in sorted(keys.items()):
        if manifest.get(path) == key and os.path.exists(path):
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(cache_dir, key[:2], key + ".mp3"), path + ".part")
        os.replace(path + ".part", path)
        manifest[path] = key
    manifest = {p: k for p, k in manifest.items() if p in keys}
    _save_manifest(manifest_path, manifest)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--series", required=True)
    parser.add_argument("--out", required=True, help="the app's resources folder")
    parser.add_argument("--sentences", required=True, help="work folder of the textbook recordings")
    parser.add_argument("--cache", required=True, help="content-addressed cache of recordings")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args(argv)
    try:
        books = series.load_books(args.series)
        respellings = series.load_pronunciations(args.series)
        stage = scene_plan.load(args.series, books)
        generate(books, os.path.abspath(args.out), os.path.abspath(args.sentences), os.path.abspath(args.cache),
                 args.jobs, respellings, stage=stage)
    except (series.SeriesError, AudioError, OSError) as e:
        print("make_audio: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
