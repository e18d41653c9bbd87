"""Checks of the content generators that run in a second: validation, plan, mapping, archives."""

import json
import os
import re
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_audio  # noqa: E402
import make_catalogue  # noqa: E402
import text_fit  # noqa: E402
import make_packages  # noqa: E402
import homophone_candidates  # noqa: E402
import measure_intelligibility  # noqa: E402
import page_pictures  # noqa: E402
import page_scenes  # noqa: E402
import reader_mapping  # noqa: E402
import scene_facts  # noqa: E402
import scene_plan  # noqa: E402
import series  # noqa: E402
import textbook_plan  # noqa: E402

SERIES = os.path.join(HERE, "..", "..", "resources", "series")


class SeriesValidation(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = os.path.join(self.tmp.name, "series")
        shutil.copytree(SERIES, self.dir)

    def tearDown(self):
        self.tmp.cleanup()

    def _edit(self, name, change):
        path = os.path.join(self.dir, name)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        change(data)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False)

    def test_faults_name_the_file_and_field(self):
        cases = [
            ("book3.json", lambda d: d["units"][1]["words"][2].__setitem__("cn", ""), "units[1].words[2].cn"),
            ("book5.json", lambda d: d["units"][0]["texts"][1]["lines"][0].pop("en"), "units[0].texts[1].lines[0].en"),
            ("book2.json", lambda d: d.__setitem__("id", 999), "id"),
            ("book7.json", lambda d: d["units"].pop(), "units"),
            ("book1.json", lambda d: d["units"][0].__setitem__("words", d["units"][0]["words"][:3]), "units[0].words"),
        ]
        for name, change, field in cases:
            with self.subTest(field=field):
                shutil.rmtree(self.dir)
                shutil.copytree(SERIES, self.dir)
                self._edit(name, change)
                with self.assertRaises(series.SeriesError) as caught:
                    series.load_books(self.dir)
                self.assertIn(name, str(caught.exception))
                self.assertIn(field, str(caught.exception))

    def test_missing_caption_is_named(self):
        self._edit("captions.json", lambda d: d.pop("down_fail"))
        with self.assertRaises(series.SeriesError) as caught:
            series.load_captions(self.dir)
        self.assertIn("down_fail", str(caught.exception))

    def test_pronunciation_table_faults_are_named(self):
        cases = [
            (lambda d: d["respell"][0].pop("say"), "respell[0].say"),
            (lambda d: d["respell"][1].__setitem__("sound", "x"), "respell[1].sound"),
            (lambda d: d.__setitem__("respell", {}), "respell"),
        ]
        for change, field in cases:
            with self.subTest(field=field):
                shutil.copy(os.path.join(SERIES, "pronunciations.json"), self.dir)
                self._edit("pronunciations.json", change)
                with self.assertRaises(series.SeriesError) as caught:
                    series.load_pronunciations(self.dir)
                self.assertIn("pronunciations.json: %s" % field, str(caught.exception))

    def test_homophone_table_faults_are_named_with_their_line(self):
        books = series.load_books(SERIES)
        cases = [
            ("zorp: zorb", "line 1: 'zorp' is no word of the series"),
            ("bye by", "line 1: needs 'word: spelling, spelling'"),
            ("bye: by\n\nbye: buy", "line 3: 'bye' is given twice"),
            ("bye: by, BY", "line 1: 'BY' repeats the word or another spelling"),
            ("bye: Bye", "line 1: 'Bye' repeats the word"),
            ("bye: by, b\u00fcy", "line 1: 'b\u00fcy' is no spelling the keyboard types"),
            ("bye: by,", "line 1: '' is no spelling the keyboard types"),
        ]
        for text, fault in cases:
            with self.subTest(text=text):
                with open(os.path.join(self.dir, "homophones.txt"), "w", encoding="utf-8") as f:
                    f.write(text + "\n")
                with self.assertRaises(series.SeriesError) as caught:
                    series.load_homophones(self.dir, books)
                self.assertIn("homophones.txt: " + fault, str(caught.exception))

    def test_broken_json_is_reported_not_raised_raw(self):
        with open(os.path.join(self.dir, "book4.json"), "w") as f:
            f.write("{\"index\": 4,")
        with self.assertRaisesRegex(series.SeriesError, "book4.json: not valid JSON"):
            series.load_books(self.dir)


class PlanAndCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.books = series.load_books(SERIES)
        cls.captions = series.load_captions(SERIES)

    def test_every_word_is_on_exactly_one_word_page(self):
        for book in self.books:
            plan = textbook_plan.plan_book(book)
            with self.subTest(book=book.index):
                self.assertTrue(12 <= len(plan.pages) <= 30)
                listed = [r.audio for p in plan.pages[plan.word_start - 1:plan.word_end] for r in p.regions]
                expected = ["w%d_%d" % (u, w) for u, unit in enumerate(book.units, 1)
                            for w in range(1, len(unit.words) + 1)]
                self.assertEqual(listed, expected)
                self.assertEqual(plan.pages[0].regions, [])
                names = [n for n, _ in plan.sentence_recordings()]
                self.assertEqual(len(names), len(set(names)))
                self.assertTrue(any(r.audio.startswith("s_") for p in plan.pages for r in p.regions))

    def test_catalogue_holds_every_book_and_word(self):
        root = make_catalogue.catalogue(self.books, self.captions)
        data = plistlib.loads(plistlib.dumps(root))
        self.assertEqual(data["metadata"], {"format": 1})
        d = data["data"]["dict"]
        for book in self.books:
            n = book.index
            self.assertEqual(data["data"]["book%d_id" % n], book.id)
            self.assertEqual(d["b%d_unit_num" % n], len(book.units))
            last_unit = len(book.units)
            last_word = len(book.units[-1].words)
            self.assertEqual(d["b%d_en%d_%d" % (n, last_unit, last_word)], book.units[-1].words[-1].en)
            for suffix in make_catalogue.FONT_RULES:
                self.assertIsInstance(d["b%d_%s" % (n, suffix)], int)
        self.assertNotIn("b9_unit_num", d)


    def test_the_reviewed_homophones_go_to_every_occurrence_of_their_word(self):
        table = series.load_homophones(SERIES, self.books)
        self.assertEqual(table["bye"], ["by", "buy"])
        self.assertEqual(table["eye"], ["I", "aye"])
        self.assertNotIn("aunt", table)
        d = make_catalogue.catalogue(self.books, self.captions, table)["data"]["dict"]
        written = 0
        for book in self.books:
            for u, unit in enumerate(book.units, 1):
                for w, word in enumerate(unit.words, 1):
                    key = "b%d_hp%d_%d" % (book.index, u, w)
                    with self.subTest(key=key):
                        if word.en in table:
                            self.assertEqual(d[key], ";".join(table[word.en]))
                            written += 1
                        else:
                            self.assertNotIn(key, d)
        self.assertGreaterEqual(written, len(table))

    def test_word_list_rows_end_before_their_progress_mark(self):
        d = make_catalogue.catalogue(self.books, self.captions)["data"]["dict"]
        shrunk = False
        for book in self.books:
            texts = ["%s / %s" % (w.en, w.cn) for u in book.units for w in u.words]
            for suffix, rows in make_catalogue.WORD_ROWS.items():
                value = d["b%d_%s" % (book.index, suffix)]
                _, low, high, drawn, _ = make_catalogue.FONT_RULES[suffix]
                self.assertTrue(low <= value <= high, suffix)
                shrunk |= value < high
                for width, x in rows:
                    for text in texts:
                        end = width * x + text_fit.text_width(text, drawn(value))
                        self.assertLessEqual(end, width * make_catalogue.ROW_TEXT_END,
                                             "book %d %s row %d: %s" % (book.index, suffix, width, text))
        # The series has rows long enough that some book gets smaller type.
        self.assertTrue(shrunk)

    def test_unit_titles_stay_whole_and_take_at_most_two_lines_at_the_books_title_size(self):
        d = make_catalogue.catalogue(self.books, self.captions)["data"]["dict"]
        face = text_fit.label_face()
        for book in self.books:
            for u, unit in enumerate(book.units, start=1):
                self.assertEqual(d["b%d_unitname_%d" % (book.index, u)], unit.title)
            for suffix, (high, low, room, height) in make_catalogue.UNIT_TITLE_RULES.items():
                size = d["b%d_%s" % (book.index, suffix)]
                self.assertTrue(low <= size <= high, suffix)
                for unit in book.units:
                    self.assertLessEqual(text_fit.line_count(unit.title, size, room, face), 2, unit.title)
                    self.assertLessEqual(text_fit.wrapped_height(unit.title, size, room, face), height)
        self.assertEqual(d["b7_unitname_3"], "Unit 3 How do you come to school?")
        # The largest size that fits is chosen: a short title keeps the list's own size, a long
        # one gets smaller type, and one that fits nowhere the smallest.
        cases = [(["Unit 1 Hi"], 70), (["Unit 1 Hi", "Unit 3 How do you come to school?"], None),
                 (["Unit 1 " + "verylongword" * 6], 30)]
        for titles, expected in cases:
            with self.subTest(titles=titles):
                size = make_catalogue.title_size(titles, 70, 30, 528, 146)
                if expected is None:
                    self.assertLess(size, 70)
                    self.assertGreater(size, 30)
                    self.assertEqual(text_fit.line_count(titles[1], size, 528, face), 2)
                else:
                    self.assertEqual(size, expected)

    def test_boxed_captions_fit_the_room_their_screens_leave(self):
        self.assertEqual(make_catalogue.caption_faults(self.captions), [])
        # The update form's text field covers its explanation from the third line on.
        for key, text, faulty in [
            ("update_acount_content", "在下面写明要更新的账号信息，点击“提交”后发给我们。", False),
            ("update_acount_content", "如果需要更新账号信息，请在下面的输入框里写明要更新的内容，"
                                      "然后点击“提交”，我们会尽快处理。", True),
            ("second_yszc_yyxy_content", "同意后才能使用本应用。" * 4, True),
        ]:
            with self.subTest(text=text):
                captions = dict(self.captions, **{key: text})
                faults = make_catalogue.caption_faults(captions)
                self.assertEqual([key in f for f in faults], [True] if faulty else [])


class RegionMapping(unittest.TestCase):
    def test_touch_on_text_inside_region(self):
        rect = (88, 300, 480, 380)
        text = (102, 314, 460, 366)
        for click_type in (0, 1, 2):
            with self.subTest(click_type=click_type):
                stored = reader_mapping.to_stored(rect, click_type)
                self.assertTrue(reader_mapping.touch_hits_region(text, stored, click_type))
                shifted = (text[0], text[1] + 80, text[2], text[3] + 80)
                self.assertFalse(reader_mapping.touch_hits_region(shifted, stored, click_type))

    def test_type_two_coordinates_without_scaling_would_miss(self):
        rect = (300, 600, 560, 680)
        text = (310, 610, 550, 670)
        self.assertFalse(reader_mapping.touch_hits_region(text, rect, 2))

    def test_page_check_reports_each_fault(self):
        book = series.load_books(SERIES)[0]
        plan = textbook_plan.plan_book(book)
        page = next(p for p in plan.pages if p.kind == "text")
        good = [((40, 200 + 70 * i, 560, 260 + 70 * i), (60, 210 + 70 * i, 400, 250 + 70 * i))
                for i in range(len(page.regions))]
        self.assertEqual(make_packages.check_regions(plan, page, good), [])
        bad = list(good)
        bad[0] = (good[0][0], (30, 210, 400, 250))
        bad[1] = (good[0][0], good[0][1])
        faults = make_packages.check_regions(plan, page, bad)
        self.assertTrue(any("region 1: text" in f for f in faults))
        self.assertTrue(any("regions 1 and 2 overlap" in f for f in faults))


def _phones(text):
    result = subprocess.run(make_audio.VOICE + ["-ps", "-t", text, "-o", "none"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, check=True)
    return result.stdout.decode().split()


class Pronunciation(unittest.TestCase):
    def test_respellings_give_the_synthesiser_the_intended_sounds(self):
        table = series.load_pronunciations(SERIES)
        # (written text, meaning or None for a sentence, phones the synthesiser must say)
        cases = [
            ("PE", "体育", "p iy iy"),
            ("I like PE.", None, "ay l ay k p iy iy"),
            ("toothache", "牙痛", "t uw th ey k"),
            ("read books", "看书", "r iy d b uh k s"),
            ("Do you read books?", None, "d uw y uw r iy d b uh k s"),
            ("read", "读（read的过去式）", "r eh d"),
            ("I read a new book, too.", None, "ay r eh d"),
            # Only whole words are respelled, and the catalogue's text elsewhere is left alone.
            ("pear", "梨", "p eh r"),
        ]
        for text, cn, phones in cases:
            with self.subTest(text=text):
                said = " ".join(p for p in _phones(make_audio.spoken_text(text, table, cn)) if p != "pau")
                self.assertTrue(said.startswith(phones), "%s -> %s" % (text, said))

    def test_a_meaning_bound_respelling_applies_to_that_word_only(self):
        table = [series.Respelling("read", "red", "读（read的过去式）"), series.Respelling("PE", "P E")]
        self.assertEqual(make_audio.spoken_text("read", table, "读（read的过去式）"), "red")
        self.assertEqual(make_audio.spoken_text("read", table, "读"), "read")
        self.assertEqual(make_audio.spoken_text("I read.", table), "I read.")
        self.assertEqual(make_audio.spoken_text("PE, PEN, pe", table), "P E, PEN, pe")


class RecordingCache(unittest.TestCase):
    def _book(self, first_word):
        words = [series.Word(first_word, "猫", "kat")] + [series.Word("dog", "狗", "dɒɡ")]
        unit = series.Unit("Unit 1", words, [])
        return series.Book(1, 301, "三年级上册", 3, 1, [unit])

    def _cached(self, cache):
        return sorted(n for _, _, files in os.walk(cache) for n in files if n.endswith(".mp3"))

    def test_two_builds_give_byte_identical_recordings(self):
        with tempfile.TemporaryDirectory() as tmp:
            builds = []
            for n in ("a", "b"):
                res = os.path.join(tmp, n, "res")
                make_audio.generate([self._book("cat")], res, os.path.join(tmp, n, "sent"),
                                    os.path.join(tmp, n, "cache"), 2)
                files = {}
                for sub in ("words", "sounds"):
                    for name in sorted(os.listdir(os.path.join(res, sub))):
                        with open(os.path.join(res, sub, name), "rb") as f:
                            files[sub + "/" + name] = f.read()
                builds.append(files)
            self.assertEqual(len(builds[0]), 2 + len(make_audio.EFFECTS))
            self.assertEqual(sorted(builds[0]), sorted(builds[1]))
            for name in builds[0]:
                self.assertEqual(builds[0][name], builds[1][name], name)

    def test_only_a_changed_text_is_synthesised_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            res, sent, cache = (os.path.join(tmp, n) for n in ("res", "sent", "cache"))
            make_audio.generate([self._book("cat")], res, sent, cache, 2)
            first = self._cached(cache)
            self.assertEqual(len(first), 2 + len(make_audio.EFFECTS))
            word = os.path.join(res, "words", "b1_w1_1.mp3")
            with open(word, "rb") as f:
                cat = f.read()
            self.assertTrue(cat)
            self.assertTrue(os.path.exists(os.path.join(res, "sounds", "ef_del_wrong.mp3")))

            make_audio.generate([self._book("cat")], res, sent, cache, 2)
            self.assertEqual(self._cached(cache), first)

            make_audio.generate([self._book("cow")], res, sent, cache, 2)
            after = self._cached(cache)
            self.assertEqual(len(after), len(first) + 1)
            with open(word, "rb") as f:
                self.assertNotEqual(f.read(), cat)


class Voices(unittest.TestCase):
    def test_only_yes_no_questions_rise(self):
        cases = [
            ("Is it in the box?", True),
            ("No. Are they on the table?", True),
            ("Can you swim? Can you play ping-pong?", True),
            ("Is it a boy or a girl?", False),
            ("What's in your bag?", False),
            ("Where is my eraser?", False),
            ("Is he strict", False),
            ("Good morning! Here's the weather.", False),
        ]
        for text, rises in cases:
            with self.subTest(text=text):
                self.assertEqual(make_audio.is_yes_no_question(text), rises)

    def test_each_line_is_recorded_in_its_speakers_voice(self):
        books = series.load_books(SERIES)
        stage = scene_plan.load(SERIES, books)
        with tempfile.TemporaryDirectory() as tmp:
            wanted = make_audio.recordings(books[:2], tmp, os.path.join(tmp, "s"), stage=stage)
        lines = {what["text"]: what["voice"] for kind, what in wanted.values() if kind == "line"}
        self.assertEqual(lines["Hello, I'm Leo."]["synth"], stage.cast["Leo"].voice)
        self.assertEqual(lines["Is it in the box?"]["shift"], stage.cast["Mum"].shift)
        self.assertTrue(lines["Is it in the box?"]["rise"])
        self.assertFalse(lines["What's your name?"]["rise"])
        # Two speakers of one text sound apart: their recordings have different cache keys.
        self.assertNotEqual(make_audio.cache_key("line", {"text": "Hi.", "voice": lines["Hello, I'm Leo."]}),
                            make_audio.cache_key("line", {"text": "Hi.", "voice": lines["Hi, I'm Lily."]}))

    def test_names_are_said_as_a_chinese_child_expects(self):
        respellings = series.load_pronunciations(SERIES)
        self.assertEqual(make_audio.spoken_text("Zhou Mei has a dog and a cat.", respellings),
                         "Joe May has a dog and a cat.")
        self.assertEqual(make_audio.spoken_text("I'm one metre sixty.", respellings), "I'm one meter sixty.")
        phones = subprocess.run(["flite", "-voice", "rms", "-ps", "-t", make_audio.spoken_text("Zhou Mei", respellings),
                                 "-o", "none"], stdout=subprocess.PIPE, check=True).stdout.decode().split()
        self.assertEqual([p for p in phones if p != "pau"], ["jh", "ow", "m", "ey"])


class Readings(unittest.TestCase):
    def test_the_synthesisers_reading_is_told_from_an_accent(self):
        import phone_check
        cases = [
            ("mɪs", ["m", "ih", "s"], "same"),
            ("dɒɡ", ["d", "aa", "g"], "accent"),          # LOT
            ("fɔː", ["f", "ao", "r"], "accent"),          # the r after a vowel
            ("ˈmiːtə", ["m", "eh", "t", "er"], "misread"),  # "metre" read "metter"
            ("ˈmiːtə", ["m", "iy", "t", "er"], "accent"),   # respelled "meter"
            ("ˈstrɒŋɡə", ["s", "t", "r", "ao", "ng", "er"], "misread"),
        ]
        for yb, phones, kind in cases:
            with self.subTest(yb=yb, phones=phones):
                self.assertEqual(phone_check.compare(phone_check.ipa_phones(yb), phones)[0], kind)


class Archives(unittest.TestCase):
    def test_same_entries_give_same_bytes_and_a_clean_archive(self):
        with tempfile.TemporaryDirectory() as tmp:
            entries = {"7/strings.plist": b"<plist/>", "7/1.jpg": b"\xff\xd8jpeg", "7/1-1.mp3": b"ID3"}
            a, b = os.path.join(tmp, "a.zip"), os.path.join(tmp, "b.zip")
            make_packages.write_zip(a, entries)
            make_packages.write_zip(b, dict(reversed(list(entries.items()))))
            with open(a, "rb") as fa, open(b, "rb") as fb:
                self.assertEqual(fa.read(), fb.read())
            make_packages.verify_zip(a)
            listing = subprocess.run(["unzip", "-Z1", a], stdout=subprocess.PIPE, check=True).stdout.decode()
            self.assertEqual(listing.split(), sorted(entries))

    def test_read_back_finds_a_missing_recording(self):
        book = series.load_books(SERIES)[0]
        top = "%d/" % book.id
        d = {"page_start_no": 1, "page_num": 2, "page_word_start_no": 2, "page_word_end_no": 2,
             "page_1_num": 2, "file_1_2": "s_1_2", "page_2_num": 2, "file_2_1": "w1_1", "file_2_2": "w9_9",
             "catalog_num": 1, "catalog_1_pageno": 3}
        entries = {top + "strings.plist": plistlib.dumps({"dict": d}), top + "1.jpg": b"j", top + "2.jpg": b"j",
                   top + "1-1.mp3": b"m"}
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "p.zip")
            make_packages.write_zip(path, entries)
            with self.assertRaises(make_packages.PackageError) as caught:
                make_packages.check_archive(path, book)
        message = str(caught.exception)
        self.assertIn("region 2 plays missing %ss_1_2.mp3" % top, message)
        self.assertNotIn("1-1.mp3", message)
        self.assertIn("unknown word w9_9", message)
        self.assertNotIn("w1_1", message)
        self.assertIn("contents row 1", message)

    def test_corrupt_archive_fails_the_check(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "c.zip")
            make_packages.write_zip(path, {"7/a.mp3": b"x" * 4000})
            with open(path, "r+b") as f:
                f.seek(60)
                f.write(b"\0" * 40)
            with self.assertRaises(make_packages.PackageError):
                make_packages.verify_zip(path)





class ScenePlan(unittest.TestCase):
    """The plan of scenes and speakers, and what the build makes of it."""

    @classmethod
    def setUpClass(cls):
        cls.books = series.load_books(SERIES)
        cls.stage = scene_plan.load(SERIES, cls.books)

    def _load_edited(self, change):
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(SERIES):
                shutil.copy(os.path.join(SERIES, name), tmp)
            path = os.path.join(tmp, scene_plan.FILE_NAME)
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            change(data)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(data, f, ensure_ascii=False)
            return scene_plan.load(tmp, series.load_books(tmp))

    def test_a_plan_fault_fails_with_its_field(self):
        def text(d, b, u, t):
            return d["books"][str(b)][u][t]
        cases = [
            (lambda d: text(d, 2, 2, 0).pop("scene"), "books.2[2][0].scene", "missing"),
            (lambda d: text(d, 1, 0, 0)["speakers"].pop(), "books.1[0][0].speakers", "a speaker for each"),
            (lambda d: text(d, 1, 0, 0)["speakers"].__setitem__(2, "Zed"), "speakers[2]", "not in the cast"),
            # "Hello, I'm Leo." in Lily's bubble.
            (lambda d: text(d, 1, 0, 0)["speakers"].__setitem__(0, "Lily"), "books.1[0][0].speakers[0]",
             "introduces Leo but is said by Lily"),
            (lambda d: text(d, 1, 0, 1)["speakers"].__setitem__(3, "Miss Green"), "books.1[0][1].speakers[3]",
             "introduces Nora"),
            # "Goodbye, Leo." said by Leo.
            (lambda d: text(d, 1, 0, 2)["speakers"].__setitem__(0, "Leo"), "books.1[0][2].speakers[0]",
             "Leo addresses themselves"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("place", "moon"), "scene.place", "must be one of"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("row", [{"pile": ["x"]}]), "row[0]", "unknown kind"),
            (lambda d: text(d, 4, 0, 0).__setitem__("scene", {"place": "park"}), "books.4[0][0].scene", "nothing"),
            (lambda d: text(d, 5, 0, 1).__setitem__("title", "Let's talk"), "books.5[0][1].title", "the text is"),
            (lambda d: d["books"]["8"].pop(), "books.8", "must list the 4 units"),
            (lambda d: d["cast"]["Ben"].__setitem__("colour", "brown"), "cast.Ben.colour", "#rrggbb"),
            # The word pictures' refused emoji, wherever a scene or a face would show one.
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("row", ["🍺"]), "scene.row[0]", "refused emoji 🍺"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("sky", ["👻\ufe0f"]), "scene.sky[0]", "refused emoji 👻"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("row", [{"table": ["🍎", "🔪"]}]), "row[0].table[1]",
             "refused emoji 🔪"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("row", [{"under": ["chair", "💣"]}]), "row[0].under[1]",
             "refused emoji 💣"),
            (lambda d: text(d, 3, 1, 0)["scene"].__setitem__("wall", [{"board": "Hi 💀"}]), "wall[0].board",
             "refused emoji 💀"),
            (lambda d: d["cast"]["Ben"].__setitem__("face", "🤡"), "cast.Ben.face", "refused emoji 🤡"),
        ]
        for change, field, why in cases:
            with self.subTest(field=field, why=why):
                with self.assertRaises(series.SeriesError) as caught:
                    self._load_edited(change)
                message = str(caught.exception)
                self.assertIn("scenes.json: ", message)
                self.assertIn(field, message)
                self.assertIn(why, message)

    def test_a_scene_drawn_with_a_refused_emoji_fails(self):
        import cairo
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 200, 100)
        cr = cairo.Context(surface)
        for thing in ("🍾", "🗡\ufe0f", "🍎"):
            scene = {"place": "park", "row": [thing]}
            with self.subTest(thing=thing):
                if thing == "🍎":
                    page_scenes.draw_scene(cr, 0, 0, 200, 100, scene, self.stage.cast)
                else:
                    with self.assertRaisesRegex(page_scenes.SceneError, "refused emoji"):
                        page_scenes.draw_scene(cr, 0, 0, 200, 100, scene, self.stage.cast)

    def _render_edited(self, book_id, page_number, change):
        stage = self._load_edited(change)
        book = next(b for b in self.books if b.id == book_id)
        plan = textbook_plan.plan_book(book, stage)
        return page_pictures.render(plan, plan.pages[page_number - 1])

    def test_a_planted_contradiction_fails_its_page(self):
        def text(d, book, unit, index):
            return d["books"][str(book)][unit][index]

        def crayons(d):
            text(d, 2, 2, 1)["scene"]["row"][1] = {"table": ["🖍️"] * 5}

        def red_bag(d):
            text(d, 1, 1, 2)["scene"]["row"][2] = "🎒"

        def cat_beside_the_bed(d):
            row = text(d, 5, 4, 1)["scene"]["row"]
            row[3] = "bed"
            row.insert(4, "🐈")

        def no_dad(d):
            text(d, 7, 2, 1)["scene"]["row"].remove("Dad")

        def emoji_clock(d):
            text(d, 4, 1, 0)["scene"]["wall"] = ["⏰"]

        def same_height(d):
            text(d, 8, 2, 0)["scene"]["row"][0] = {"aged": ["Ben", 12]}

        cases = [
            (crayons, 302, 8, "'I have nine crayons.': says 9 🖍️, the scene draws 5"),
            (red_bag, 301, 8, "'My bag is brown.': says 🎒 is brown, the scene draws it red"),
            (cat_beside_the_bed, 501, 12, "\"It's under the bed!\": places 🐈 under bed, the scene does not"),
            (no_dad, 601, 7, "Dad speaks but is not in the scene"),
            (emoji_clock, 402, 5, "\"It's seven o'clock.\": says 7:00, the scene's clocks show ['10:10']"),
            (same_height, 602, 9, "\"I'm taller than you.\": says Ben is taller than Leo, the scene does not"),
        ]
        for change, book_id, page_number, why in cases:
            with self.subTest(why=why):
                with self.assertRaises(page_pictures.PageError) as caught:
                    self._render_edited(book_id, page_number, change)
                self.assertIn(why, str(caught.exception))

    def test_a_sentence_needs_a_fact_for_each_claim_and_a_fact_its_words(self):
        cases = [
            ("My bag is brown.", [], ["says a colour but has no fact for it"]),
            ("My bag is brown.", [{"colour": ["🎒", "red"]}], ["gives the colour red the sentence does not say"]),
            ("My bag is brown.", [{"colour": ["🎒", "brown"]}], []),
            ("Good morning, Miss Green.", [], []),
            ("I have nine crayons.", [{"count": ["🖍️", 5]}], ["counts 5 but says [9]"]),
            ("The black one is a bird!", [{"colour": ["🐦‍⬛", "black"]}], []),
            ("It's seven o'clock.", [], ["says a time but has no fact for it"]),
            ("It's seven o'clock.", [{"clock": "7:00"}], []),
            ("I get up at six thirty.", [{"clock": "6:00"}], ["shows 6:00 but says ['6:30']"]),
            ("It's under the chair.", [{"where": ["⚽", "on", "chair"]}], ["places a thing on but says ['under']"]),
            ("I'm taller than you.", [], ["says a comparison but has no fact for it"]),
            ("In the afternoon, I play sports.", [], []),
            ("There are twelve months in a year.", [{"offstage": {"count": "a year's months"}}], []),
            ("Is it in the box?", [{"not": {"where": ["⚽", "in", "📦"]}}], []),
        ]
        for text, facts, faults in cases:
            with self.subTest(text=text, facts=facts):
                self.assertEqual(scene_facts.plan_faults(text, facts), faults)

    def test_a_bubble_answering_its_own_speaker_fails(self):
        cases = [
            (["I have a pen. Me too!"], ["Ben"], [0]),
            (["I have a pen.", "Me too!"], ["Ben", "Nora"], []),
            (["Is it in the box?", "No, it isn't."], ["Mum", "Mum"], [1]),
            (["Really? Let's go and see!"], ["Leo"], []),
            (["Oh, yes! Thank you, Mum."], ["Ben"], []),
        ]
        for lines, speakers, faulty in cases:
            with self.subTest(lines=lines):
                self.assertEqual([n for n, _ in scene_facts.answer_faults(lines, speakers)], faulty)

    def test_every_shipped_scene_shows_its_sentences(self):
        for book in self.books:
            plan = textbook_plan.plan_book(book, self.stage)
            for page in plan.pages:
                if page.kind == "text":
                    drawn = []
                    with self.subTest(book=book.id, page=page.number):
                        page_pictures.render(plan, page, drawn)
                        self.assertTrue(all({"kind", "box", "colours", "z"} <= set(d) for d in drawn))

    def test_who_may_say_a_line(self):
        cast = self.stage.cast
        cases = [
            ("Hello, I'm Leo.", "Leo", False),
            ("Hello, I'm Leo.", "Lily", True),
            ("My name is Lin Tao.", "Lin Tao", False),
            ("My name is Lin Tao.", "Nora", True),
            ("I am Nora.", "Ben", True),
            ("I'm fine, thank you.", "Ben", False),
            ("I'm from the UK.", "Mr Brown", False),
            ("Good morning, Miss Green.", "Miss Green", True),
            ("Thank you, doctor. I'm tired.", "Doctor", True),
            ("Mum, where is my ball?", "Mum", True),
            ("Mum, where is my ball?", "Ben", False),
            ("Ben has a little pig.", "Ben", False),
            ("His name is Fido.", "Lily", False),
        ]
        for text, speaker, faulty in cases:
            with self.subTest(text=text, speaker=speaker):
                self.assertEqual(bool(scene_plan.line_faults(text, speaker, cast)), faulty)

    def test_the_cast_holds_everyone_the_texts_name_with_readable_colours(self):
        for name in ("Leo", "Lily", "Lin Tao", "Nora", "Ben", "Wang Xiaoyu", "Zhou Mei", "Miss Green",
                     "Mr Brown", "Mum", "Doctor", "Tom", "Anna", "Jack"):
            self.assertIn(name, self.stage.cast)
        faces = [p.face for p in self.stage.cast.values()]
        self.assertEqual(len(faces), len(set(faces)), "two people share a face")
        for person in self.stage.cast.values():
            with self.subTest(person=person.name):
                # The name is printed in this colour on the paper, the bubble's edge on white.
                self.assertGreaterEqual(page_pictures.contrast(person.colour, page_pictures.PAPER), 4.5)
        self.assertGreaterEqual(page_pictures.contrast(page_scenes.CHALK, page_scenes.BOARD), 4.5)

    def test_every_dialogue_page_has_its_scene_speakers_and_dictionary_rows(self):
        book = self.books[0]
        plan = textbook_plan.plan_book(book, self.stage)
        rendered = {}
        for page in plan.pages:
            image, boxes, shown = page_pictures.render(plan, page)
            self.assertEqual(image.size, (reader_mapping.PAGE_WIDTH, reader_mapping.PAGE_HEIGHT))
            self.assertEqual(make_packages.check_regions(plan, page, boxes), [])
            rendered[page.number] = boxes
            if page.kind == "text":
                self.assertIsNotNone(page.scene)
                names = [t for t, _ in shown]
                for region in page.regions:
                    self.assertIn(region.speaker, plan.cast)
                    self.assertIn(region.speaker, names)
                    self.assertEqual(scene_plan.line_faults(region.en, region.speaker, plan.cast), [])
                # Each bubble's sentence is printed below the scene, never in the translation bands.
                for rect, *_ in boxes:
                    self.assertGreaterEqual(rect[1], page_pictures.REGION_TOP)
                    self.assertLessEqual(rect[3], page_pictures.REGION_BOTTOM)
            for text, box in shown:
                self.assertTrue(0 <= box[0] and box[2] <= reader_mapping.PAGE_WIDTH, text)
        d = make_packages.content_dictionary(plan, rendered)["dict"]
        rows = d["catalog_num"]
        self.assertEqual(rows, len(book.units) + 1)
        self.assertEqual(d["catalog_%d_name" % rows], "Words")
        self.assertEqual(d["catalog_%d_pageno" % rows], d["page_word_start_no"])
        self.assertEqual(make_packages.catalogue_faults(plan, d["catalog_name_fontsize"]), [])
        text_pages = [p for p in plan.pages if p.kind == "text"]
        self.assertEqual(len(text_pages), sum(len(u.texts) for u in book.units))
        for page in plan.pages:
            for n, region in enumerate(page.regions, start=1):
                self.assertEqual(d["page_%d_%d_en" % (page.number, n)], region.en)
                # A dialogue line's words each have their place, in the region's units.
                if page.kind == "text":
                    numbers = [float(v) for v in d["page_%d_%d_words" % (page.number, n)].split()]
                    words = re.findall(r"[A-Za-z0-9'\u2019-]+", region.en)
                    self.assertEqual(len(numbers), 4 * len(words), region.en)

    def test_every_book_is_planned_and_the_catalogue_titles_fit(self):
        for book in self.books:
            plan = textbook_plan.plan_book(book, self.stage)
            with self.subTest(book=book.index):
                for page in plan.pages:
                    if page.kind == "text":
                        self.assertIsNotNone(page.scene)
                        self.assertTrue(all(r.speaker in plan.cast for r in page.regions))
                size = make_packages.content_dictionary(plan, {p.number: [((0, 0, 1, 1), None)] * len(p.regions)
                                                               for p in plan.pages})["dict"]["catalog_name_fontsize"]
                self.assertEqual(make_packages.catalogue_faults(plan, size), [])
        plan = textbook_plan.plan_book(self.books[6], self.stage)
        wide = series.Unit("Unit 3 " + "How do you come to school every single morning? " * 2, [], [])
        long_book = series.Book(7, 601, "六年级上册", 6, 1, [wide])
        long_plan = textbook_plan.Plan(long_book, plan.pages, 0, [3], 4, 5)
        self.assertEqual(len(make_packages.catalogue_faults(long_plan, 14)), 1)

    def test_long_titles_fit_the_page_and_low_contrast_text_is_refused(self):
        book = self.books[6]
        plan = textbook_plan.plan_book(book, self.stage)
        page = next(p for p in plan.pages if p.kind == "text")
        for title in ("Unit 3 How do you come to school?",
                      "Unit 10 Healthy habits and a long walk through the park every sunny morning"):
            with self.subTest(title=title):
                long_page = textbook_plan.Page(page.number, "text", title, page.title, page.regions, page.scene)
                _, boxes, shown = page_pictures.render(plan, long_page)
                heading = [box for text, box in shown if text == title]
                self.assertEqual(len(heading), 1)
                self.assertTrue(0 <= heading[0][0] and heading[0][2] <= reader_mapping.PAGE_WIDTH)
                self.assertEqual(make_packages.check_regions(plan, long_page, boxes), [])
        pg = page_pictures._Page(plan, page)
        pg.cr.set_source_rgb(*page_pictures.UNIT_COLOURS[4])
        pg.cr.paint()
        pg.show(page_pictures._layout(pg.cr, "Words", page_pictures.LATIN, 30), 50, 50, page_pictures.WHITE)
        pg.show(page_pictures._layout(pg.cr, "Words", page_pictures.LATIN, 30), 50, 150, page_pictures.INK)
        self.assertEqual(len(pg.faults), 1)
        self.assertIn("'Words' has contrast", pg.faults[0])

    def test_regions_in_the_translation_bands_are_reported(self):
        plan = textbook_plan.plan_book(self.books[7], self.stage)
        page = next(p for p in plan.pages if p.kind == "text")
        top = [((40, 60 + 70 * i, 560, 120 + 70 * i), (60, 70 + 70 * i, 400, 110 + 70 * i))
               for i in range(len(page.regions))]
        faults = make_packages.check_regions(plan, page, top)
        self.assertEqual(sum("translation's band" in f for f in faults), 1)
        bottom = [((40, 790 - 70 * i, 560, 850 - 70 * i), (60, 800 - 70 * i, 400, 840 - 70 * i))
                  for i in range(len(page.regions))]
        faults = make_packages.check_regions(plan, page, bottom)
        self.assertEqual(sum("translation's band" in f for f in faults), 1)

    def test_a_review_sheet_shows_every_page_at_a_third(self):
        from PIL import Image

        plan = textbook_plan.plan_book(self.books[0], self.stage)
        pages = [(p.number, page_pictures.draw_page(plan, p)[0]) for p in plan.pages[:7]]
        with tempfile.TemporaryDirectory() as tmp:
            path = make_packages._sheet((plan, pages, os.path.join(tmp, "pages301.png")))
            sheet = Image.open(path).convert("RGB")
            cell = make_packages.SHEET_COLUMNS
            self.assertEqual(sheet.size, (cell * 212 + 12, 2 * 330 + 60))
            # The seventh page opens the second row; past it the sheet is blank.
            second_row = sheet.crop((12, 52 + 330, 12 + 200, 52 + 330 + 300))
            self.assertGreater(len(second_row.getcolors(200 * 300) or range(1000)), 50)
            blank = sheet.crop((12 + 212, 52 + 330, 12 + 412, 52 + 630))
            self.assertEqual(blank.getcolors(), [(200 * 300, (255, 255, 255))])


class HomophoneCandidates(unittest.TestCase):
    LEXICON = [
        'MNCL',
        '("bye" nil (((b ay) 1)))',
        '("by" dt (((b ay) 0)))',
        '("buy" nil (((b ay) 1)))',
        '("bligh" n (((b l ay) 1)))',
        '("aunt" nil (((ae n t) 1)))',
        '("ant" nil (((ae n t) 1)))',
        '("read" v (((r iy d) 1)))',
        '("read" v (((r eh d) 1)))',
        '("red" j (((r eh d) 1)))',
        '("reed" n (((r iy d) 1)))',
    ]

    def test_spellings_of_one_sound_that_the_word_list_has(self):
        sounds = homophone_candidates.parse_lexicon(self.LEXICON)
        self.assertEqual(sounds["read"], {"r iy d", "r eh d"})
        real = {"bye", "by", "buy", "aunt", "ant", "read", "red", "reed"}
        found = homophone_candidates.candidates(["bye", "aunt", "read", "Bligh"], sounds, real)
        # Stress is no difference between "by" and "bye"; every sound of "read" is looked up.
        self.assertEqual(found, {"bye": ["buy", "by"], "aunt": ["ant"], "read": ["red", "reed"]})


class ReadmeCommands(unittest.TestCase):
    def test_every_tool_the_readme_runs_is_an_executable_with_the_system_python(self):
        # The README shows them run as commands, not through an interpreter.
        with open(os.path.join(HERE, "..", "..", "README.md"), encoding="utf-8") as f:
            shown = {line.split()[0] for line in f if line.startswith("    tools/content/")}
        self.assertIn("tools/content/measure_intelligibility.py", shown)
        for tool in sorted(shown):
            with self.subTest(tool=tool):
                path = os.path.join(HERE, "..", "..", tool)
                self.assertTrue(os.access(path, os.X_OK), "%s is not executable" % tool)
                with open(path, encoding="utf-8") as f:
                    self.assertEqual(f.readline().strip(), "#!/usr/bin/python3")


class Intelligibility(unittest.TestCase):
    WORDS = ["cat", "dog", "fish", "red", "blue", "green"]

    def _book(self):
        unit = series.Unit("Unit 1", [series.Word(w, "词", "x") for w in self.WORDS], [])
        return series.Book(1, 301, "三年级上册", 3, 1, [unit])

    def test_the_recogniser_picks_each_word_and_catches_a_wrong_recording(self):
        book = self._book()
        prons = measure_intelligibility._load_dictionary()
        with tempfile.TemporaryDirectory() as tmp:
            res = os.path.join(tmp, "res")
            make_audio.generate([book], res, os.path.join(tmp, "sent"), os.path.join(tmp, "cache"), 2,
                                words_only=True)
            words = os.path.join(res, "words")
            heard = [h for _, _, h in measure_intelligibility.measure_book(book, words, 2, prons)]
            self.assertEqual(heard, self.WORDS)
            shutil.copy(os.path.join(words, "b1_w1_2.mp3"), os.path.join(words, "b1_w1_1.mp3"))
            heard = [h for _, _, h in measure_intelligibility.measure_book(book, words, 2, prons)]
            self.assertEqual(heard[:2], ["dog", "dog"])

    def test_grammar_holds_the_intended_reading_and_names_unknown_words(self):
        prons = {"read": ["R EH D", "R IY D"], "books": ["B UH K S"]}
        lines, jsgf, spoken = measure_intelligibility.book_grammar(["read books", "read"], prons)
        self.assertIn("read_0 R IY D", lines)
        self.assertIn("read_1 R EH D", lines)
        self.assertEqual(spoken, {"read books": "read_0 books", "read": "read_1"})
        self.assertIn("( read_0 books ) | ( read_1 )", jsgf)
        with self.assertRaisesRegex(measure_intelligibility.MeasureError, "no pronunciation for 'zorp'"):
            measure_intelligibility.book_grammar(["zorp"], prons)


if __name__ == "__main__":
    unittest.main()
