#!/usr/bin/python3
"""Builds one textbook package per book: <server>/book_kb/<id>.zip.

    make_packages.py --series DIR --sentences DIR --server DIR [--jobs N] [--sheets DIR]

Each archive holds, under the top folder "<id>/", the page pictures P.jpg, the
sentence recordings made by make_audio.py (read from --sentences/<id>/) and the
content dictionary strings.plist. The dialogue pages' scenes and speakers come
from the scene plan (scenes.json, see scene_plan.py). Every region is checked:
the printed text lies inside its rectangle, the reader's mapping puts a touch on
the text inside the region's hit box, and the region keeps out of the bands the
reader's translation may cover. Every archive is tested with unzip -t. With
--sheets, a review sheet per package (every page at a third of its size) is
written there as pages<id>.png, and what each dialogue page's scene drew (each
thing's kind, box, colours) as scenes<id>.json. A page whose scene does not show
what its sentences say fails the package.
"""

import argparse
import functools
import io
import json
import multiprocessing
import os
import plistlib
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reader_mapping  # noqa: E402
import scene_plan  # noqa: E402
import series  # noqa: E402
import text_fit  # noqa: E402
import textbook_plan  # noqa: E402

FIXED_TIME = (2020, 9, 1, 8, 0, 0)
MIN_PAGES = 12
MAX_PAGES = 30
MIN_REGIONS = 2
MAX_REGIONS = 8
# The reader catalogue's row: its title starts at 5 % of the 400-wide row, its page number at 88 %.
CATALOG_TITLE_ROOM = 0.88 * 400 - 0.05 * 400 - 12
CATALOG_PAGENO_FONTSIZE = 20
SHEET_SCALE = 3
SHEET_COLUMNS = 6


class PackageError(Exception):
    pass


def _render(job):
    import page_pictures

    plan, page_index = job
    page = plan.pages[page_index]
    drawn = []
    try:
        jpeg, boxes = page_pictures.draw_page(plan, page, drawn)
    except page_pictures.PageError as e:
        return page.number, None, str(e), drawn
    return page.number, jpeg, boxes, drawn


def write_drawn(path, part):
    """What each dialogue page's scene drew, per page number, for the review."""
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump({str(number): drawn for number, _, _, drawn in part if drawn}, f, ensure_ascii=False, indent=1)
    os.replace(tmp, path)


def check_regions(plan, page, boxes):
    """The faults of one page's regions, as messages (empty when sound)."""
    where = "book %d page %d" % (plan.book.index, page.number)
    faults = []
    if len(boxes) != len(page.regions):
        return ["%s: %d regions drawn, %d planned" % (where, len(boxes), len(page.regions))]
    if page.regions and not MIN_REGIONS <= len(page.regions) <= MAX_REGIONS:
        faults.append("%s: %d regions, expected %d to %d" % (where, len(page.regions), MIN_REGIONS, MAX_REGIONS))
    whole = (0, 0, reader_mapping.PAGE_WIDTH, reader_mapping.PAGE_HEIGHT)
    for n, (rect, text, *words) in enumerate(boxes, start=1):
        stored = reader_mapping.to_stored(rect, plan.click_type)
        if not reader_mapping.inside(rect, whole):
            faults.append("%s region %d: rectangle leaves the page" % (where, n))
        if not reader_mapping.inside(text, rect):
            faults.append("%s region %d: text %s is not inside its rectangle %s" % (where, n, text, rect))
        if not reader_mapping.touch_hits_region(text, stored, plan.click_type):
            faults.append("%s region %d: a touch on the text misses the region" % (where, n))
        if not reader_mapping.clear_of_translation_bands(stored, plan.click_type):
            faults.append("%s region %d: %s lies in the translation's band at the top or bottom" % (where, n, rect))
        for k, word in enumerate(words[0] if words else [], start=1):
            if not reader_mapping.inside(word, rect):
                faults.append("%s region %d: word %d at %s is not inside its rectangle %s" % (where, n, k, word, rect))
        for m, (other, *_) in enumerate(boxes[:n - 1], start=1):
            if rect[0] < other[2] and other[0] < rect[2] and rect[1] < other[3] and other[1] < rect[3]:
                faults.append("%s: regions %d and %d overlap" % (where, m, n))
    return faults


def catalogue_rows(plan):
    """The reader catalogue's (title, page) rows: as the contents page lists them, words last."""
    import page_pictures

    return page_pictures.contents_rows(plan)


def catalogue_faults(plan, name_size):
    """Rows whose title at name_size runs into the page number."""
    return ["book %d: catalogue row %r is %d wide at %d, the row leaves %d before its page number" % (
        plan.book.index, title, text_fit.text_width(title, name_size), name_size, CATALOG_TITLE_ROOM)
        for title, _ in catalogue_rows(plan) if text_fit.text_width(title, name_size) > CATALOG_TITLE_ROOM]


def content_dictionary(plan, boxes_by_page):
    rows = catalogue_rows(plan)
    d = {
        "page_num": plan.pages[-1].number,
        "page_start_no": plan.pages[0].number,
        "page_word_start_no": plan.word_start,
        "page_word_end_no": plan.word_end,
        "catalog_num": len(rows),
        "catalog_name_fontsize": text_fit.largest_fitting([t for t, _ in rows], CATALOG_TITLE_ROOM, 10, 22),
        "catalog_pageno_fontsize": CATALOG_PAGENO_FONTSIZE,
    }
    for i, (title, start) in enumerate(rows, start=1):
        d["catalog_%d_name" % i] = title
        d["catalog_%d_pageno" % i] = start
    for page in plan.pages:
        p = page.number
        d["page_%d_num" % p] = len(page.regions)
        d["page_%d_clicktype" % p] = plan.click_type
        for n, (region, (rect, _, *words)) in enumerate(zip(page.regions, boxes_by_page[p]), start=1):
            x1, y1, x2, y2 = reader_mapping.to_stored(rect, plan.click_type)
            # Where each word of the line stands, so the reader can outline one word in it: four
            # numbers a word, in the region's own units.
            if words and words[0]:
                d["page_%d_%d_words" % (p, n)] = " ".join(
                    "%g %g %g %g" % reader_mapping.to_stored(box, plan.click_type) for box in words[0])
            d["page_%d_%d_x1" % (p, n)] = float(x1)
            d["page_%d_%d_y1" % (p, n)] = float(y1)
            d["page_%d_%d_x2" % (p, n)] = float(x2)
            d["page_%d_%d_y2" % (p, n)] = float(y2)
            d["page_%d_%d_cn" % (p, n)] = region.cn
            d["page_%d_%d_en" % (p, n)] = region.en
            if region.audio:
                d["file_%d_%d" % (p, n)] = region.audio
    return {"dict": d}


def _entry(name):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.external_attr = 0o644 << 16
    info.create_system = 3
    return info


def write_zip(path, entries):
    """entries: name -> bytes; written sorted with fixed times so equal input gives equal bytes."""
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in sorted(entries):
            info = _entry(name)
            info.compress_type = zipfile.ZIP_DEFLATED if name.endswith(".plist") else zipfile.ZIP_STORED
            z.writestr(info, entries[name])
    os.replace(tmp, path)


def verify_zip(path):
    result = subprocess.run(["unzip", "-tqq", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise PackageError("%s: unzip -t failed: %s" % (path, (result.stdout + result.stderr).decode(errors="replace")))


def check_archive(path, book):
    """Reads a finished archive back the way the reader will and lists what it could not find."""
    try:
        _check_archive(path, book)
    except (KeyError, TypeError, zipfile.BadZipFile) as e:
        raise PackageError("%s: unreadable content dictionary: %s" % (path, e))


def _check_archive(path, book):
    top = "%d/" % book.id
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        faults = ["%s: entry %s outside %s" % (path, n, top) for n in sorted(names) if not n.startswith(top)]
        d = plistlib.loads(z.read(top + "strings.plist"))["dict"]
    words = {"w%d_%d" % (u, w) for u, unit in enumerate(book.units, 1) for w in range(1, len(unit.words) + 1)}
    for p in range(d["page_start_no"], d["page_num"] + 1):
        if "%s%d.jpg" % (top, p) not in names:
            faults.append("%s: page %d has no picture" % (path, p))
        for n in range(1, d["page_%d_num" % p] + 1):
            value = d.get("file_%d_%d" % (p, n), "")
            if not value:
                wanted = "%s%d-%d.mp3" % (top, p, n)
            elif d["page_word_start_no"] <= p <= d["page_word_end_no"]:
                if value not in words:
                    faults.append("%s: page %d region %d names unknown word %s" % (path, p, n, value))
                continue
            else:
                wanted = top + value + ".mp3"
            if wanted not in names:
                faults.append("%s: page %d region %d plays missing %s" % (path, p, n, wanted))
    for i in range(1, d["catalog_num"] + 1):
        if not d["page_start_no"] <= d["catalog_%d_pageno" % i] <= d["page_num"]:
            faults.append("%s: contents row %d opens a page outside the book" % (path, i))
    if faults:
        raise PackageError("\n".join(faults))


def build_package(plan, rendered, sentences_dir, out_path):
    if not MIN_PAGES <= len(plan.pages) <= MAX_PAGES:
        raise PackageError("book %d: %d pages, expected %d to %d" % (plan.book.index, len(plan.pages), MIN_PAGES,
                                                                     MAX_PAGES))
    faults = []
    boxes_by_page = {}
    top = str(plan.book.id)
    entries = {}
    for page in plan.pages:
        jpeg, boxes = rendered[page.number]
        if jpeg is None:
            faults.append(boxes)
            continue
        faults += check_regions(plan, page, boxes)
        boxes_by_page[page.number] = boxes
        entries["%s/%d.jpg" % (top, page.number)] = jpeg
    if faults:
        raise PackageError("\n".join(faults))
    for name, _ in plan.sentence_recordings():
        path = os.path.join(sentences_dir, top, name)
        try:
            with open(path, "rb") as f:
                entries["%s/%s" % (top, name)] = f.read()
        except OSError as e:
            raise PackageError("%s: missing sentence recording (run make_audio.py first): %s" % (path, e.strerror))
    dictionary = content_dictionary(plan, boxes_by_page)
    faults = catalogue_faults(plan, dictionary["dict"]["catalog_name_fontsize"])
    if faults:
        raise PackageError("\n".join(faults))
    buf = io.BytesIO()
    plistlib.dump(dictionary, buf, fmt=plistlib.FMT_XML, sort_keys=True)
    entries["%s/strings.plist" % top] = buf.getvalue()
    write_zip(out_path, entries)
    verify_zip(out_path)
    check_archive(out_path, plan.book)


@functools.lru_cache(maxsize=None)
def _sheet_font(size):
    from PIL import ImageFont

    path = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans:bold"], capture_output=True, text=True).stdout
    try:
        return ImageFont.truetype(path, size)
    except OSError:
        return ImageFont.load_default()


def _sheet(job):
    """One package's review sheet: every page at a third of its size, numbered, in page order."""
    from PIL import Image, ImageDraw

    plan, pages, path = job
    tw, th = reader_mapping.PAGE_WIDTH // SHEET_SCALE, reader_mapping.PAGE_HEIGHT // SHEET_SCALE
    cell_w, cell_h = tw + 12, th + 30
    rows = -(-len(pages) // SHEET_COLUMNS)
    sheet = Image.new("RGB", (SHEET_COLUMNS * cell_w + 12, rows * cell_h + 60), (255, 255, 255))
    pen = ImageDraw.Draw(sheet)
    ink = (41, 46, 64)
    pen.text((12, 14), "Book %d (package %d): %d pages" % (plan.book.index, plan.book.id, len(pages)), ink,
             font=_sheet_font(24))
    for i, (number, jpeg) in enumerate(pages):
        x, y = 12 + (i % SHEET_COLUMNS) * cell_w, 52 + (i // SHEET_COLUMNS) * cell_h
        page = Image.open(io.BytesIO(jpeg)).convert("RGB")
        sheet.paste(page.reduce(SHEET_SCALE), (x, y))
        pen.text((x + tw / 2, y + th + 4), str(number), ink, font=_sheet_font(15), anchor="mt")
    tmp = path + ".tmp"
    sheet.save(tmp, "PNG", compress_level=1)
    os.replace(tmp, path)
    return path


def generate(books, sentences_dir, server_dir, jobs, series_dir, sheets_dir=None):
    stage = scene_plan.load(series_dir, books)
    plans = [textbook_plan.plan_book(b, stage) for b in books]
    tasks = [(plan, i) for plan in plans for i in range(len(plan.pages))]
    out_dir = os.path.join(server_dir, "book_kb")
    os.makedirs(out_dir, exist_ok=True)
    with multiprocessing.Pool(max(1, jobs)) as pool:
        results = pool.map(_render, tasks, chunksize=2)
        start = 0
        sheets = []
        for plan in plans:
            part = results[start:start + len(plan.pages)]
            rendered = {number: (jpeg, boxes) for number, jpeg, boxes, _ in part}
            start += len(plan.pages)
            if sheets_dir:
                os.makedirs(sheets_dir, exist_ok=True)
                write_drawn(os.path.join(sheets_dir, "scenes%d.json" % plan.book.id), part)
            build_package(plan, rendered, sentences_dir, os.path.join(out_dir, "%d.zip" % plan.book.id))
            if sheets_dir:
                pages = [(number, jpeg) for number, jpeg, _, _ in part]
                sheets.append((plan, pages, os.path.join(sheets_dir, "pages%d.png" % plan.book.id)))
        if sheets:
            os.makedirs(sheets_dir, exist_ok=True)
            pool.map(_sheet, sheets)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--series", required=True)
    parser.add_argument("--sentences", required=True, help="work folder filled by make_audio.py")
    parser.add_argument("--server", required=True, help="the content server's folder")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--sheets", help="folder to write a review sheet per package into")
    args = parser.parse_args(argv)
    try:
        generate(series.load_books(args.series), args.sentences, args.server, args.jobs, args.series, args.sheets)
    except (series.SeriesError, PackageError, OSError) as e:
        print("make_packages: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
