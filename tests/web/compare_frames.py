#!/usr/bin/env python3
"""The browser's frames of tests/web/frames.txt against the native headless ones: the same size,
and few pixels apart (text is rasterised by the same files but anti-aliased and blended by
another renderer, and the shelf's sparkles drift with real time). Prints the share of each."""
import sys

from PIL import Image, ImageChops

LEVEL = 24  # a channel this far apart counts as a different pixel
MAX_SHARE = 0.05


def share(a_path, b_path):
    a = Image.open(a_path).convert("RGB")
    b = Image.open(b_path).convert("RGB")
    if a.size != b.size:
        return None, "sizes %s and %s" % (a.size, b.size)
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > LEVEL else 0)
    count = diff.histogram()[255]
    return count / (a.size[0] * a.size[1]), ""


def main():
    native, browser = sys.argv[1], sys.argv[2]
    failed = False
    for device in ("phone", "tablet"):
        for name in ("shelf", "bookmenu", "card"):
            s, why = share("%s/%s.png" % (native, name), "%s/%s-%s.png" % (browser, device, name))
            if s is None or s > MAX_SHARE:
                failed = True
                print("frames: %s %s FAILED: %s" % (device, name, why or "%.2f%% apart" % (100 * s)))
            else:
                print("frames: %s %s: %.2f%% of pixels apart" % (device, name, 100 * s))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
