"""Checks of the art generator on a tiny series written to a temporary folder."""

import hashlib
import io
import json
import os
import struct
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

import check_layout
import generate_art
import picture_names
import recipes


TABLE = {"apple|苹果": "🍎", "let's|让我们": {"card": True}}


def _write_table(folder, pictures):
    with open(os.path.join(folder, generate_art.TABLE_NAME), "w", encoding="utf-8") as f:
        json.dump({"pictures": pictures}, f, ensure_ascii=False)


def _write_series(folder, broken=None):
    for index in range(1, generate_art.BOOK_COUNT + 1):
        book = {"index": index, "id": 300 + index, "name": "书%d" % index,
                "grade": 3 + (index - 1) // 2, "volume": 1 + (index - 1) % 2,
                "units": [{"title": "Unit 1", "words": [{"en": "apple", "cn": "苹果", "yb": "ˈæpl"},
                                                        {"en": "let's", "cn": "让我们", "yb": "lets"}]}]}
        if broken and index == broken[0]:
            del book["units"][0]["words"][1][broken[1]]
        with open(os.path.join(folder, "book%d.json" % index), "w", encoding="utf-8") as f:
            json.dump(book, f, ensure_ascii=False)
    _write_table(folder, TABLE)


def _png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def _digests(folder):
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return out


def _run(args):
    err, out = io.StringIO(), io.StringIO()
    with redirect_stderr(err), redirect_stdout(out):
        rc = generate_art.main(args)
    return rc, out.getvalue(), err.getvalue()


class GenerateArtTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.series = os.path.join(self.tmp.name, "series")
        os.mkdir(self.series)
        _write_series(self.series)

    def tearDown(self):
        self.tmp.cleanup()

    def test_every_listed_picture_has_a_recipe_and_one_entry(self):
        self.assertEqual(generate_art.check_recipes(), [])
        for name, w, h, recipe, params in picture_names.PICTURES:
            self.assertIn(recipe, recipes.RECIPES, name)
            self.assertTrue(name.endswith(".png") and w > 0 and h > 0, name)

    def test_missing_recipe_is_reported_by_name(self):
        picture_names.PICTURES.append(("nothing.png", 4, 4, "no_such_recipe", {}))
        try:
            self.assertEqual(generate_art.check_recipes(), ["nothing.png: no drawing recipe"])
        finally:
            picture_names.PICTURES.pop()

    def test_outputs_match_the_list_sizes_and_are_deterministic(self):
        out1, out2 = os.path.join(self.tmp.name, "a"), os.path.join(self.tmp.name, "b")
        self.assertEqual(_run(["--series", self.series, "--out", out1, "--jobs", "4"]), (0, "", ""))
        self.assertEqual(_run(["--series", self.series, "--out", out2, "--jobs", "1"])[0], 0)
        rc, listing, _ = _run(["--series", self.series, "--list"])
        self.assertEqual(rc, 0)
        listed = listing.split()
        self.assertEqual(sorted(listed), sorted(_digests(out1)))
        self.assertIn("words/b8_w1_2.png", listed)
        self.assertEqual(_digests(out1), _digests(out2))
        for name, w, h, _, _ in picture_names.PICTURES:
            self.assertEqual(_png_size(os.path.join(out1, "ui", name)), (w, h), name)
        self.assertEqual(_png_size(os.path.join(out1, "words", "b1_w1_1.png")),
                         picture_names.WORD_PICTURE_SIZE)

    def test_two_words_of_a_book_with_the_same_figure_fail_whatever_their_grounds(self):
        out = os.path.join(self.tmp.name, "out")
        # The two words stand on grounds of different colours; the figure alone decides.
        for figure in ("🍎", {"drawn": "fork"}, {"badge": ["🐕", "❓"]}):
            with self.subTest(figure=figure):
                _write_table(self.series, {"apple|苹果": figure, "let's|让我们": figure})
                rc, _, err = _run(["--series", self.series, "--out", out, "--jobs", "2"])
                self.assertEqual(rc, 1)
                faults = err.splitlines()
                # One fault per book, and the picture plan's over the whole series.
                self.assertEqual(len(faults), generate_art.BOOK_COUNT + 1, err)
                self.assertIn("generate_art: book 3: 'apple' (苹果) and 'let's' (让我们) have the same picture", faults)
                self.assertIn("'apple|苹果' and 'let's|让我们' share their main element", faults[-1])
                pictures = _digests(os.path.join(out, "words"))
                self.assertNotEqual(pictures["b3_w1_1.png"], pictures["b3_w1_2.png"])
        _write_table(self.series, {"apple|苹果": {"drawn": "fork"}, "let's|让我们": {"drawn": "fridge"}})
        self.assertEqual(_run(["--series", self.series, "--out", out, "--jobs", "2"]), (0, "", ""))

    def test_table_faults_are_named(self):
        cases = [
            ({"apple|苹果": "🍎"}, "no picture for let's|让我们"),
            ({"apple": "🍎", "let's|让我们": "🍏"}, "key 'apple' is not 'word|meaning'"),
            ({"apple|苹果": {"sparkle": 1}, "let's|让我们": "🍏"}, "picture of 'apple' (苹果) names no figure"),
            ({"apple|苹果": "\U000F0000", "let's|让我们": "🍏"}, "cannot draw"),
            # Refused emoji, also inside a figure's options and with a variation selector.
            ({"apple|苹果": "🍾", "let's|让我们": "🍏"}, "picture of 'apple' (苹果) shows refused emoji 🍾"),
            ({"apple|苹果": "🍎", "let's|让我们": {"pair": ["🙋", "🗡️"]}},
             "picture of 'let's' (让我们) shows refused emoji 🗡"),
            ({"apple|苹果": {"carry": "🧑", "tray": ["🍎", "🍺"]}, "let's|让我们": "🍏"}, "refused emoji 🍺"),
        ]
        for n, (pictures, fault) in enumerate(cases):
            with self.subTest(fault=fault):
                out = os.path.join(self.tmp.name, "out%d" % n)
                _write_table(self.series, pictures)
                rc, _, err = _run(["--series", self.series, "--out", out, "--jobs", "1"])
                self.assertEqual(rc, 1)
                self.assertIn(fault, err)
                if "refused" in fault:
                    self.assertFalse(os.path.exists(os.path.join(out, "words")), "refused before drawing")

    def test_contact_sheets_show_every_word_and_count_the_cards(self):
        out, sheets = os.path.join(self.tmp.name, "out"), os.path.join(self.tmp.name, "sheets")
        self.assertEqual(_run(["--series", self.series, "--out", out, "--sheets", sheets, "--jobs", "2"])[0], 0)
        for index in range(1, generate_art.BOOK_COUNT + 1):
            width, height = _png_size(os.path.join(sheets, "book%d.png" % index))
            self.assertGreater(width, 2 * 150)
            self.assertGreater(height, 130)
        with open(os.path.join(sheets, "summary.txt"), encoding="utf-8") as f:
            summary = f.read().splitlines()
        self.assertEqual(len(summary), generate_art.BOOK_COUNT)
        self.assertEqual(summary[0], "book 1: 1/2 drawn (50.0 %), word cards: let's")

    def test_bad_source_names_file_and_field(self):
        _write_series(self.series, broken=(5, "cn"))
        rc, _, err = _run(["--series", self.series, "--list"])
        self.assertEqual(rc, 1)
        self.assertIn("book5.json", err)
        self.assertIn("units[0].words[1]", err)
        self.assertIn("'cn'", err)

    def test_missing_book_file_is_an_error(self):
        os.remove(os.path.join(self.series, "book8.json"))
        rc, _, err = _run(["--series", self.series, "--list"])
        self.assertEqual(rc, 1)
        self.assertIn("book8.json", err)


def _picture(folder, name, w, h, ink=None, disc=False):
    """A w x h picture, transparent but for an opaque rectangle (or disc) ink = (x, y, w, h)."""
    import cairo
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    x, y, iw, ih = ink or (0, 0, w, h)
    if disc:
        ctx.arc(x + iw / 2.0, y + ih / 2.0, iw / 2.0, 0, 6.2832)
    else:
        ctx.rectangle(x, y, iw, ih)
    ctx.set_source_rgba(0.2, 0.4, 0.8, 1)
    ctx.fill()
    surface.write_to_png(os.path.join(folder, name))


class LayoutCheckTest(unittest.TestCase):
    def test_ink_overlaps_window_edges_and_frames_are_named(self):
        with tempfile.TemporaryDirectory() as ui:
            # 100 x 40 pictures whose ink leaves a 20-pixel margin on either side.
            _picture(ui, "wide.png", 100, 40, (20, 0, 60, 40))
            _picture(ui, "ball.png", 80, 80, disc=True)
            _picture(ui, "panel.png", 200, 100)
            _picture(ui, "blank.png", 10, 10, (0, 0, 0, 0))
            Item = check_layout.Item
            screens = {
                # Ink 60 wide, 60 apart: the inks meet and the canvases overlap, until one pulses.
                "clear": [Item("wide.png", 10, 50, 1), Item("wide.png", 22.5, 50, 1)],
                "touching": [Item("wide.png", 10, 50, 1), Item("wide.png", 22.5, 50, 1, pulse=True)],
                # Two discs whose boxes meet at the corners only.
                "discs": [Item("ball.png", 50, 50, 1, round=True), Item("ball.png", 65, 58, 1, round=True)],
                "boxes": [Item("ball.png", 50, 50, 1), Item("ball.png", 65, 58, 1)],
                "edge": [Item("wide.png", 98, 50, 1, anchor=(0, 0.5))],
                "framed": [Item("wide.png", 50, 50, 1, inside="panel.png"),
                           Item("wide.png", 50, 57, 1, inside="panel.png")],
                "empty": [Item("blank.png", 50, 50, 1)],
                # Pictures one button shows in turn share their place, and still meet the others.
                "turns": [Item("ball.png", 50, 30, 1, round=True),
                          Item("ball.png", 50, 30, 1, round=True, alone=True),
                          Item("ball.png", 55, 30, 1, round=True, alone=True)],
            }
            faults = check_layout.check(ui, screens, {"panel.png": (50, 55, 1, 1)})
        self.assertEqual(faults, [
            "touching: wide.png at (10, 50) and wide.png at (22.5, 50) overlap",
            "boxes: ball.png at (50, 50) and ball.png at (65, 58) overlap",
            "edge: wide.png runs off the window",
            "framed: wide.png sticks out of panel.png",
            "empty: blank.png draws nothing",
            "turns: ball.png at (50, 30) and ball.png at (55, 30) overlap",
            "turns: ball.png at (50, 30) and ball.png at (55, 30) overlap",
        ])


def _ground(folder, name, w, h, colour):
    import cairo
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(*colour)
    ctx.paint()
    surface.write_to_png(os.path.join(folder, name))


class ContrastCheckTest(unittest.TestCase):
    def test_ratio_follows_wcag(self):
        self.assertAlmostEqual(check_layout.contrast((255, 255, 255), (0, 0, 0)), 21.0, places=3)
        self.assertAlmostEqual(check_layout.contrast((255, 255, 255), (255, 255, 255)), 1.0)
        # The word list's white title on the old pale sky band, the catalogue's gold on mid-blue.
        self.assertLess(check_layout.contrast((255, 255, 255), (91, 192, 235)), 4.5)
        self.assertLess(check_layout.contrast((254, 194, 0), (43, 121, 187)), 4.5)

    def test_a_text_needs_contrast_against_most_of_what_lies_behind_it(self):
        Text, Backdrop = check_layout.Text, check_layout.Backdrop
        with tempfile.TemporaryDirectory() as ui:
            _ground(ui, "dark.png", 480, 800, (0.05, 0.1, 0.25))
            _ground(ui, "pale.png", 480, 800, (0.7, 0.85, 0.95))
            # A pale strip 10 units high across the middle of the dark ground.
            _ground(ui, "strip.png", 480, 10, (0.7, 0.85, 0.95))
            white = (255, 255, 255)
            texts = {
                "on dark": (Backdrop([("dark.png", 50, 50, 1, 1)]), Text("Unit 1 Hello!", 50, 50, 60, white)),
                "on pale": (Backdrop([("pale.png", 50, 50, 1, 1)]), Text("Unit 1 Hello!", 50, 50, 60, white)),
                "black on pale": (Backdrop([("pale.png", 50, 50, 1, 1)]),
                                  Text("Unit 1 Hello!", 50, 50, 60, (0, 0, 0))),
                "over a strip": (Backdrop([("dark.png", 50, 50, 1, 1), ("strip.png", 50, 50, 1, 1)]),
                                 Text("Unit 1 Hello!", 50, 50, 60, white)),
                "beside a strip": (Backdrop([("dark.png", 50, 50, 1, 1), ("strip.png", 50, 20, 1, 1)]),
                                   Text("Unit 1 Hello!", 50, 50, 60, white)),
            }
            faults = check_layout.contrast_faults(ui, texts)
        self.assertEqual([f.split(":")[0] for f in faults], ["on pale", "over a strip"])

    def test_boxed_labels_caption_pictures_and_catalogue_captions_are_measured_where_they_stand(self):
        Text, Drawn, Backdrop = check_layout.Text, check_layout.Drawn, check_layout.Backdrop
        with tempfile.TemporaryDirectory() as ui:
            _ground(ui, "dark.png", 480, 800, (0.05, 0.1, 0.25))
            # A pale band over the upper half of the window: y 50 % to 100 %.
            _ground(ui, "band.png", 480, 400, (0.7, 0.85, 0.95))
            # A caption picture: ink only in its middle, on a transparent ground.
            _picture(ui, "caption.png", 200, 60, (20, 10, 160, 40))
            ground = Backdrop([("dark.png", 50, 50, 1, 1), ("band.png", 50, 75, 1, 1)])
            white, black = (255, 255, 255), (0, 0, 0)
            texts = {
                # A box reaching up into the band: its top-aligned lines lie in the band, its
                # centred lines in the middle of the box, on the dark ground.
                "top-aligned lines": (ground, Text("a b c", 50, 40, 40, white, box=(400, 400))),
                "centred lines": (ground, Text("a b c", 50, 40, 40, white, box=(400, 400),
                                               align=("center", "center"))),
                # The catalogue's caption is measured, not the stand-in text: the one line of
                # the stand-in stays on the band, the caption's wrapped lines fill the box and
                # come down past the band's edge, where black does not read.
                "caption from the catalogue": (ground, Text("x", 50, 52, 40, black, box=(300, 120),
                                                            key="long")),
                "caption picture on the band": (ground, Drawn("caption.png", 50, 75, 1, white)),
                "caption picture below it": (ground, Drawn("caption.png", 50, 25, 1, white)),
            }
            captions = {"long": "wide words " * 8}
            faults = check_layout.contrast_faults(ui, texts, captions=captions)
        self.assertEqual(sorted(f.split(":")[0] for f in faults),
                         ["caption from the catalogue", "caption picture on the band", "top-aligned lines"])

    def test_every_unit_title_must_fit_and_stand_out(self):
        def catalogue(title, size):
            return {"data": {"dict": {"b1_unit_num": 1, "b1_unitname_1": title,
                                      "b1_wordlist_title_fontsize": size,
                                      "b1_unitwordlist_title_fontsize": size}}}
        with tempfile.TemporaryDirectory() as ui:
            for name in ("wordlistbg.png", "wordlist_listbg.png", "unitwordlist_bg.png", "unitwordlist_wordbg.png"):
                _ground(ui, name, 10, 10, (0.5, 0.5, 0.5))
            _ground(ui, "wordlistbg.png", 480, 800, (0.05, 0.1, 0.25))
            _ground(ui, "unitwordlist_bg.png", 480, 800, (1.0, 0.85, 0.2))
            for name in ("wordlist_btn_prev.png", "wordlist_btn_next.png", "btn_back_unitwordlist.png",
                         "btn_speed_100.png"):
                _picture(ui, name, 90, 90)
            # The plates as tall as the shipped ones' ink: the titles stand clear above them.
            _ground(ui, "wordlist_listbg.png", 505, 584, (0.5, 0.5, 0.5))
            _ground(ui, "unitwordlist_wordbg.png", 484, 506, (0.5, 0.5, 0.5))
            self.assertEqual(check_layout.title_faults(ui, catalogue("Unit 1 Hello!", 40)), [])
            faults = check_layout.title_faults(ui, catalogue("Unit 3 How do you come to school?", 76))
            self.assertTrue(any("takes 3 lines" in f for f in faults), faults)
            # A plate whose rim reaches up past the title's lowest edge.
            _ground(ui, "wordlist_listbg.png", 505, 660, (0.5, 0.5, 0.5))
            faults = check_layout.title_faults(ui, catalogue("Unit 1 Hello!", 40))
        self.assertIn("book 1 unit 1, word list title 'Unit 1 Hello!': runs onto the plate below", faults)


class RowMarkCheckTest(unittest.TestCase):
    def test_a_rows_mark_needs_its_ink_and_room_beside_the_text(self):
        with tempfile.TemporaryDirectory() as ui:
            # Rows of a list picture (as picture_names lists it) whose ink fills it, or stops
            # short of the mark, or is pressed into nothing.
            w, h = check_layout._size("wordlist_listitembg.png")
            _picture(ui, "wordlist_listitembg.png", w, h)
            _picture(ui, "wordlist_listitembg_light.png", w, h, (0, 0, int(w * 0.8), h))
            rows = {
                "fits": ("wordlist_listitembg.png", "wordlist_listitembg.png", 445, 60, 0.05, "", None),
                "short ink": ("wordlist_listitembg.png", "wordlist_listitembg_light.png", 445, 60, 0.05,
                              "", None),
                # A narrow row: the text's room up to 88 % reaches the mark's box at 92 %.
                "narrow": ("wordlist_listitembg.png", "wordlist_listitembg.png", 150, 60, 0.05, "", None),
            }
            faults = check_layout.row_mark_faults(ui, rows)
        self.assertEqual(faults, [
            "short ink: the mark sticks out of wordlist_listitembg_light.png",
            "narrow: the mark at 92 % meets the text's room",
        ])

    def test_every_row_text_of_the_catalogue_must_end_by_88_percent(self):
        def catalogue(en, size):
            return {"data": {"dict": {"b1_unit_num": 1, "b1_wordnum_unit1": 1, "b1_en1_1": en,
                                      "b1_cn1_1": "去", "b1_unitwordlist_fontsize": size}}}
        rows = {"row": ("", "", 425, 60, 0.05, "unitwordlist_fontsize", lambda v: v)}
        self.assertEqual(check_layout.row_text_faults(catalogue("go", 24), rows), [])
        faults = check_layout.row_text_faults(catalogue("went camping " * 3, 24), rows)
        self.assertEqual(len(faults), 1)
        self.assertIn("book 1 unit 1, row 'went camping", faults[0])


class DrawnTextContrastTest(unittest.TestCase):
    """Texts the generator draws into pictures are measured against the picture behind them."""

    def _canvas(self, colour=None):
        import draw
        surface, ctx = draw.new_canvas(240, 80)
        if colour is not None:
            ctx.set_source_rgb(*colour)
            ctx.paint()
        return ctx

    def test_a_text_on_a_ground_it_does_not_stand_out_on_is_refused(self):
        import draw
        import palette as P
        cases = [
            ("white on the sky", P.SKY, P.WHITE, {}, False),
            ("ink on the sky", P.SKY, P.INK, {}, True),
            ("white on the deep panel", P.TONES["deep"][0], P.WHITE, {}, True),
            # Under transparent pixels only the ground a screen shows it on can be judged.
            ("ink on nothing", None, P.INK, {}, False),
            ("ink on nothing over cream", None, P.INK, {"ground": P.CREAM}, True),
            ("white on nothing, left to the layout check", None, P.WHITE, {"measure": False}, True),
        ]
        for name, ground, ink, extra, fine in cases:
            with self.subTest(name):
                ctx = self._canvas(ground)
                if fine:
                    draw.text(ctx, "提交", 120, 40, 40, ink, **extra)
                else:
                    with self.assertRaisesRegex(draw.ContrastError, "'提交'"):
                        draw.text(ctx, "提交", 120, 40, 40, ink, **extra)

    def test_the_box_is_measured_in_the_pictures_own_pixels(self):
        import draw
        import palette as P
        # A canvas drawn at half scale: the box of user units covers a quarter of the pixels.
        ctx = self._canvas()
        ctx.rectangle(0, 0, 120, 80)
        ctx.set_source_rgb(*P.WHITE)
        ctx.fill()
        ctx.scale(0.5, 0.5)
        self.assertAlmostEqual(draw.contrast_share(ctx, 0, 0, 240, 160, P.INK), 1.0)
        self.assertAlmostEqual(draw.contrast_share(ctx, 0, 0, 480, 160, P.INK), 0.5)

    def test_readable_colours_reach_the_ratio_with_room_to_spare(self):
        import palette as P
        for face in (P.CORAL, P.PLUM, P.SKY, P.SUN, P.GREY):
            with self.subTest(face=face):
                self.assertGreaterEqual(P.contrast(P.readable_face(face), P.INK), P.READABLE)
        self.assertGreaterEqual(P.contrast(P.readable_face(P.CORAL, P.WHITE), P.WHITE), P.READABLE)
        self.assertGreaterEqual(P.contrast(P.readable_ink(P.GREY_DEEP, P.CREAM_DEEP), P.CREAM_DEEP), P.READABLE)
        # A face that already reads is left as it is.
        self.assertEqual(P.readable_face(P.SUN), P.SUN)

    def test_every_interface_caption_stands_out_on_its_own_picture(self):
        # Each recipe with a caption draws its text through the measured path: one bad pair
        # among the listed pictures fails this, as it fails the build.
        import draw
        for name, w, h, recipe_name, params in picture_names.PICTURES:
            if recipe_name in ("pill_button", "round_button", "back_button", "heading", "title", "panel"):
                with self.subTest(picture=name):
                    _, ctx = draw.new_canvas(w, h)
                    aspect = params.get("aspect")
                    if aspect:
                        k = min(aspect)
                        ctx.scale(k / aspect[0], k / aspect[1])
                        w, h = w * aspect[0] / k, h * aspect[1] / k
                    recipes.RECIPES[recipe_name](ctx, w, h, params, {})


if __name__ == "__main__":
    unittest.main()


class PicturePlan(unittest.TestCase):
    def test_two_words_may_not_share_their_main_thing(self):
        import picture_plan
        cases = [
            ({"a|1": "🐆", "b|2": {"pair": ["🐆", "💨"]}}, (), ["'a|1' and 'b|2' share their main element 🐆"]),
            ({"a|1": "🐆", "b|2": {"pair": ["🏎️", "💨"]}}, (), []),
            ({"a|1": "👦🏻", "b|2": "👦🏽"}, (), ["'a|1' and 'b|2' share their main element 👦"]),
            ({"a|1": {"week": [1]}, "b|2": {"week": [2]}}, (), ["'a|1' and 'b|2' share their main element figure:week"]),
            ({"a|1": {"week": [1]}, "b|2": {"week": [2]}}, [("a|1", "b|2")], []),
            ({"a|1": {"drawn": "sugar"}, "b|2": {"drawn": "lawn"}}, (), []),
        ]
        for table, known, faults in cases:
            with self.subTest(table=table):
                self.assertEqual(picture_plan.faults(table, known), faults)

    def test_an_intended_contrast_needs_a_mark_over_a_third_of_the_picture(self):
        import picture_plan
        tall, short = {"height": "tall"}, {"height": "short"}
        self.assertGreaterEqual(picture_plan.difference_share(tall, short), picture_plan.MIN_CONTRAST_SHARE)
        # A ring moved about a family tree, or one day of a week strip marked instead of another, is too
        # small a mark; a month's own big page is not.
        self.assertGreaterEqual(picture_plan.difference_share({"month": 3}, {"month": 4}),
                                picture_plan.MIN_CONTRAST_SHARE)
        for a, b in (({"kin": "uncle"}, {"kin": "aunt"}), ({"week": [1, 3]}, {"week": [1, 4]})):
            with self.subTest(a=a, b=b):
                self.assertLess(picture_plan.difference_share(a, b), picture_plan.MIN_CONTRAST_SHARE)

    def test_the_shipped_pictures_keep_the_rule(self):
        import generate_art
        series_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "series")
        books = generate_art.load_books(series_dir)
        self.assertEqual(generate_art.plan_faults(generate_art.load_table(series_dir, books)), [])
