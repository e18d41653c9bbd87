"""The label fonts the app ships (written by make_fonts.py) and a Pango font map of only them.

The app draws labels with these files and nothing else; measuring with a font map that knows
only the same files keeps the generators' sizes true whatever fonts the machine has (and
whatever FONTCONFIG_FILE says).
"""

import ctypes
import ctypes.util
import functools
import os

import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import PangoCairo  # noqa: E402

# In the resources folder; the app's engine/platform/sdl/label_fonts.h names the same files.
FOLDER = "fonts"
CJK_FILE = "NotoSansCJKsc-Regular.otf"
LATIN_FILE = "DejaVuSans.ttf"
CJK_LICENCE = "NotoSansCJK-LICENSE.txt"
LATIN_LICENCE = "DejaVuSans-LICENSE.txt"
# The family of the primary face, as its name table gives it.
FAMILY = "Noto Sans CJK SC"

ENV_FOLDER = "WF_LABEL_FONTS"


def folder():
    """Where the generated label fonts are: $WF_LABEL_FONTS, else the release build's."""
    given = os.environ.get(ENV_FOLDER)
    if given:
        return given
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return os.path.join(root, "build", "release", "resources", FOLDER)


def files():
    """The face files in the order the app tries them for a character."""
    base = folder()
    paths = [os.path.join(base, CJK_FILE), os.path.join(base, LATIN_FILE)]
    missing = [p for p in paths if not os.path.isfile(p)]
    if missing:
        raise RuntimeError("label fonts missing (run make_fonts.py or the build first): %s"
                           % ", ".join(missing))
    return paths


def _library(name, soname):
    path = ctypes.util.find_library(name) or soname
    return ctypes.CDLL(path)


def _gobject_pointer(obj):
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype = ctypes.c_void_p
    get.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return get(obj.__gpointer__, None)


@functools.lru_cache(maxsize=None)
def font_map():
    """A PangoCairo font map whose fontconfig configuration holds only the label fonts."""
    fc = _library("fontconfig", "libfontconfig.so.1")
    fc.FcConfigCreate.restype = ctypes.c_void_p
    fc.FcConfigAppFontAddFile.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    fc.FcConfigAppFontAddFile.restype = ctypes.c_int
    config = fc.FcConfigCreate()
    if not config:
        raise RuntimeError("fontconfig could not make a configuration")
    for path in files():
        if not fc.FcConfigAppFontAddFile(config, path.encode()):
            raise RuntimeError("fontconfig could not read %s" % path)
    fontmap = PangoCairo.FontMap.new()
    pangoft2 = _library("pangoft2-1.0", "libpangoft2-1.0.so.0")
    pangoft2.pango_fc_font_map_set_config.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    pangoft2.pango_fc_font_map_set_config.restype = None
    # The font map keeps its own reference; the configuration lives as long as the process.
    pangoft2.pango_fc_font_map_set_config(_gobject_pointer(fontmap), config)
    return fontmap
