#!/usr/bin/env python3
"""Writes the web page next to the browser program: index.html, sw.js with the version of this
build's shell, manifest.webmanifest, and the icons drawn from the shelf's own art."""
import argparse
import hashlib
import json
import os
import sys

from PIL import Image

APP_NAME = "单词小雀"
SHORT_NAME = "小雀"
PROGRAM = ["wordfinch.js", "wordfinch.wasm", "wordfinch.data", "wordfinch.worker.js"]
PAGE = ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"]


def shelf_colour(resources):
    """The shelf background's colour at its top edge, as #rrggbb."""
    with Image.open(os.path.join(resources, "ui", "menubg.png")) as bg:
        rgb = bg.convert("RGB")
        w, _ = rgb.size
        r, g, b = (sum(c) // 5 for c in zip(*(rgb.getpixel((w * i // 5, 2)) for i in range(5))))
    return "#%02x%02x%02x" % (r, g, b)


def icon(resources, size, colour, path):
    """Book 1's cover from the shelf, centred on the shelf's colour."""
    with Image.open(os.path.join(resources, "ui", "menu_book1.png")) as cover:
        cover = cover.convert("RGBA")
        canvas = Image.new("RGBA", (size, size), colour)
        inner = int(size * 0.8)
        scale = min(inner / cover.width, inner / cover.height)
        fitted = cover.resize((max(1, int(cover.width * scale)), max(1, int(cover.height * scale))),
                              Image.LANCZOS)
        canvas.alpha_composite(fitted, ((size - fitted.width) // 2, (size - fitted.height) // 2))
        canvas.convert("RGB").save(path, "PNG")


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    colour = shelf_colour(a.resources)
    for size in (192, 512):
        icon(a.resources, size, colour, os.path.join(a.out, "icon-%d.png" % size))
    manifest = {
        "name": APP_NAME, "short_name": SHORT_NAME, "lang": "zh-CN",
        "start_url": "./", "scope": "./", "display": "standalone", "orientation": "portrait",
        "background_color": colour, "theme_color": colour,
        "icons": [{"src": "icon-%d.png" % s, "sizes": "%dx%d" % (s, s), "type": "image/png",
                   "purpose": "any"} for s in (192, 512)],
    }
    write(os.path.join(a.out, "manifest.webmanifest"), json.dumps(manifest, ensure_ascii=False, indent=1))
    with open(os.path.join(a.page, "index.html"), encoding="utf-8") as f:
        write(os.path.join(a.out, "index.html"), f.read().replace("@THEME@", colour))
    shell = [n for n in PAGE + PROGRAM if os.path.exists(os.path.join(a.out, n))]
    for need in ("wordfinch.js", "wordfinch.wasm", "wordfinch.data"):
        if need not in shell:
            sys.exit("make_page: %s is missing in %s" % (need, a.out))
    digest = hashlib.sha256()
    for n in shell:
        with open(os.path.join(a.out, n), "rb") as f:
            digest.update(n.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(a.page, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@SHELL@", json.dumps(shell))
    write(os.path.join(a.out, "sw.js"), sw)


if __name__ == "__main__":
    main()
