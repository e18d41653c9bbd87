"""The label fonts: what the Chinese face keeps, and that the generators measure with the
app's files alone (run once as the machine is and once with FONTCONFIG_FILE naming a
configuration of other faces only).

    WF_LABEL_FONTS=build/release/resources/fonts \\
    WF_LABEL_CATALOGUE=build/release/resources/strings.plist python3 -m unittest test_label_fonts
"""

import ctypes
import ctypes.util
import os
import plistlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import label_fonts  # noqa: E402
import make_fonts  # noqa: E402
import text_fit  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SERIES = os.path.join(ROOT, "resources", "series")
CAPTION_ROOTS = [os.path.join(ROOT, d) for d in ("app", "scenes", "library", "content")]


def faces_of(text, size=24):
    """The families Pango draws the text's runs with, in order."""
    layout = text_fit._layout(text, size, text_fit.LABEL_FAMILY)
    return [run.item.analysis.font.describe().get_family() for run in layout.get_line_readonly(0).runs]


class ChineseFaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from fontTools.ttLib import TTFont

        cls.kept = set(TTFont(os.path.join(label_fonts.folder(), label_fonts.CJK_FILE)).getBestCmap())
        cls.whole = set(make_fonts.cjk_face().getBestCmap())

    def test_keeps_gb2312_and_every_character_of_the_series_and_the_captions(self):
        wanted = (make_fonts.gb2312() | make_fonts.text_characters([SERIES] + CAPTION_ROOTS)) & self.whole
        missing = sorted(wanted - self.kept)
        self.assertEqual(missing, [], "".join(chr(c) for c in missing[:40]))
        for text in ["不对，再试一次（还剩 2 次）", "请 1 分钟后再试", "点我换书", "Unit 3 How do you come to school?"]:
            self.assertTrue({ord(c) for c in text} <= self.kept, text)

    def test_is_a_cut_not_the_whole_face(self):
        self.assertLess(len(self.kept), len(self.whole) // 3)
        self.assertLess(os.path.getsize(os.path.join(label_fonts.folder(), label_fonts.CJK_FILE)), 5 << 20)


class SdlTtf:
    """The app's font library, measuring a line as the app's rasterizer does: runs of the first
    face, and of the next for the characters it lacks, side by side."""

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("SDL2_ttf-2.0") or "libSDL2_ttf-2.0.so.0")
        self.lib.TTF_Init()
        self.lib.TTF_OpenFont.restype = ctypes.c_void_p
        self.lib.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.lib.TTF_SizeUTF8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
        self.lib.TTF_GlyphIsProvided32.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
        self.fonts = {}

    def face(self, index, size):
        key = (index, size)
        if key not in self.fonts:
            self.fonts[key] = self.lib.TTF_OpenFont(label_fonts.files()[index].encode(), size)
            if not self.fonts[key]:
                raise RuntimeError("SDL_ttf cannot open %s" % label_fonts.files()[index])
        return self.fonts[key]

    def width(self, text, size):
        runs = []
        for c in text:
            index = 0 if ord(c) < 0x80 or self.lib.TTF_GlyphIsProvided32(self.face(0, size), ord(c)) else 1
            if runs and runs[-1][0] == index:
                runs[-1][1] += c
            else:
                runs.append([index, c])
        total = 0
        for index, run in runs:
            w, h = ctypes.c_int(), ctypes.c_int()
            self.lib.TTF_SizeUTF8(self.face(index, size), run.encode(), ctypes.byref(w), ctypes.byref(h))
            total += w.value
        return total


class MeasuringTest(unittest.TestCase):
    def test_widths_are_the_ones_the_app_draws(self):
        sdl = SdlTtf()
        texts = ["Unit 3 How do you come to school?", "juice", "draw cartoons", "o'clock / ……点钟",
                 "去（go的过去式）", "有；吃（have的过去式）", "[ ˌduː ˌkʌŋ ˈfuː ]", "[ ˌmeɪk ə ˈsnəʊmæn ]"]
        for text in texts:
            for size in (10, 15, 22, 29, 34, 61):
                measured, drawn = text_fit.text_width(text, size), sdl.width(text, size)
                self.assertLessEqual(abs(measured - drawn), max(3, 0.03 * drawn), (text, size, measured, drawn))

    def test_text_is_measured_in_the_label_faces_and_no_other(self):
        cases = [
            ("Unit 3 How do you come to school?", ["Noto Sans CJK SC"]),
            ("紫色；紫色的", ["Noto Sans CJK SC"]),
            # The phonetic letters the Chinese face lacks come from the second face, as in the app.
            ("[ həˈləʊ ]", ["Noto Sans CJK SC", "DejaVu Sans", "Noto Sans CJK SC", "DejaVu Sans",
                            "Noto Sans CJK SC"]),
        ]
        for text, families in cases:
            self.assertEqual(faces_of(text), families, text)

    def test_the_catalogue_made_here_is_the_one_the_build_wrote(self):
        built = os.environ.get("WF_LABEL_CATALOGUE")
        if not built:
            self.skipTest("WF_LABEL_CATALOGUE names no built catalogue")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(HERE, "make_catalogue.py"), "--series", SERIES,
                            "--out", out], check=True)
            with open(os.path.join(out, "strings.plist"), "rb") as f:
                made = plistlib.load(f)
        with open(built, "rb") as f:
            shipped = plistlib.load(f)
        self.assertEqual(made, shipped)


if __name__ == "__main__":
    unittest.main()
