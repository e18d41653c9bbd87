#!/usr/bin/python3
"""Builds one textbook package per book: <server>/book_kb/<id>.zip.

    make_packages.py --series DIR --sentences DIR --server DIR [--jobs N]

Each archive holds, under the top folder "<id>/", the page pictures P.jpg, the
sentence recordings made by make_audio.py (read from --sentences/<id>/) and the
content dictionary strings.plist. Every region is checked: the printed text
lies inside its rectangle, and the reader's mapping puts a touch on the text
inside the region's hit box. Every archive is tested with unzip -t.
"""

import argparse
import io
import multiprocessing
import os
import plistlib
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reader_mapping  # noqa: E402
import series  # noqa: E402
import text_fit  # noqa: E402
import textbook_plan  # noqa: E402

FIXED_TIME = (2020, 9, 1, 8, 0, 0)
MIN_PAGES = 12
MAX_PAGES = 30
MIN_REGIONS = 2
MAX_REGIONS = 8


class PackageError(Exception):
    pass


def _render(job):
    import page_pictures

    plan, page_index = job
    page = plan.pages[page_index]
    jpeg, boxes = page_pictures.draw_page(plan, page)
    return page.number, jpeg, boxes


def check_regions(plan, page, boxes):
    """The faults of one page's regions, as messages (empty when sound)."""
    where = "book %d page %d" % (plan.book.index, page.number)
    faults = []
    if len(boxes) != len(page.regions):
        return ["%s: %d regions drawn, %d planned" % (where, len(boxes), len(page.regions))]
    if page.regions and not MIN_REGIONS <= len(page.regions) <= MAX_REGIONS:
        faults.append("%s: %d regions, expected %d to %d" % (where, len(page.regions), MIN_REGIONS, MAX_REGIONS))
    whole = (0, 0, reader_mapping.PAGE_WIDTH, reader_mapping.PAGE_HEIGHT)
    for n, (rect, text) in enumerate(boxes, start=1):
        stored = reader_mapping.to_stored(rect, plan.click_type)
        if not reader_mapping.inside(rect, whole):
            faults.append("%s region %d: rectangle leaves the page" % (where, n))
        if not reader_mapping.inside(text, rect):
            faults.append("%s region %d: text %s is not inside its rectangle %s" % (where, n, text, rect))
        if not reader_mapping.touch_hits_region(text, stored, plan.click_type):
            faults.append("%s region %d: a touch on the text misses the region" % (where, n))
        for m, (other, _) in enumerate(boxes[:n - 1], start=1):
            if rect[0] < other[2] and other[0] < rect[2] and rect[1] < other[3] and other[1] < rect[3]:
                faults.append("%s: regions %d and %d overlap" % (where, m, n))
    return faults


def content_dictionary(plan, boxes_by_page):
    d = {
        "page_num": plan.pages[-1].number,
        "page_start_no": plan.pages[0].number,
        "page_word_start_no": plan.word_start,
        "page_word_end_no": plan.word_end,
        "catalog_num": len(plan.book.units),
        "catalog_name_fontsize": text_fit.largest_fitting([u.title for u in plan.book.units], 320, 14, 22),
        "catalog_pageno_fontsize": 20,
    }
    for i, (unit, start) in enumerate(zip(plan.book.units, plan.unit_start_pages), start=1):
        d["catalog_%d_name" % i] = unit.title
        d["catalog_%d_pageno" % i] = start
    for page in plan.pages:
        p = page.number
        d["page_%d_num" % p] = len(page.regions)
        d["page_%d_clicktype" % p] = plan.click_type
        for n, (region, (rect, _)) in enumerate(zip(page.regions, boxes_by_page[p]), start=1):
            x1, y1, x2, y2 = reader_mapping.to_stored(rect, plan.click_type)
            d["page_%d_%d_x1" % (p, n)] = float(x1)
            d["page_%d_%d_y1" % (p, n)] = float(y1)
            d["page_%d_%d_x2" % (p, n)] = float(x2)
            d["page_%d_%d_y2" % (p, n)] = float(y2)
            d["page_%d_%d_cn" % (p, n)] = region.cn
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
    buf = io.BytesIO()
    plistlib.dump(content_dictionary(plan, boxes_by_page), buf, fmt=plistlib.FMT_XML, sort_keys=True)
    entries["%s/strings.plist" % top] = buf.getvalue()
    write_zip(out_path, entries)
    verify_zip(out_path)
    check_archive(out_path, plan.book)


def generate(books, sentences_dir, server_dir, jobs):
    plans = [textbook_plan.plan_book(b) for b in books]
    tasks = [(plan, i) for plan in plans for i in range(len(plan.pages))]
    with multiprocessing.Pool(max(1, jobs)) as pool:
        results = pool.map(_render, tasks, chunksize=2)
    out_dir = os.path.join(server_dir, "book_kb")
    os.makedirs(out_dir, exist_ok=True)
    start = 0
    for plan in plans:
        rendered = {number: (jpeg, boxes) for number, jpeg, boxes in results[start:start + len(plan.pages)]}
        start += len(plan.pages)
        build_package(plan, rendered, sentences_dir, os.path.join(out_dir, "%d.zip" % plan.book.id))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--series", required=True)
    parser.add_argument("--sentences", required=True, help="work folder filled by make_audio.py")
    parser.add_argument("--server", required=True, help="the content server's folder")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args(argv)
    try:
        generate(series.load_books(args.series), args.sentences, args.server, args.jobs)
    except (series.SeriesError, PackageError, OSError) as e:
        print("make_packages: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
