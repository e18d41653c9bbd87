#!/usr/bin/env python3
"""scripts/check-layers over a scratch tree: each case plants one include and expects the script
to pass, or to fail naming the file, the line and the rule."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layers")

# Headers the planted includes point at, one or more per layer and outside folder.
TREE = [
    "engine/base/value.h", "engine/platform/window.h", "engine/platform/sdl/sdl_window.h",
    "engine/platform/headless/headless_window.h", "engine/engine.h", "engine/storage/plist.h",
    "engine/net/downloader.h", "content/shelf.h", "progress/events.h", "app/screen.h", "app/app_delegate.h",
    "scenes/menu/menu_sence.h", "library/package_installer.h", "tools/checker/catalogue_check.h",
    "tests/support/app_harness.h", "tests/unit/ui/ui_stage.h",
]

# (file, include as written, passes, what the message must name)
CASES = [
    # Downward edges pass.
    ("engine/platform/image.cpp", '"engine/base/value.h"', True, None),
    ("engine/scene/node.cpp", '"engine/platform/window.h"', True, None),
    ("engine/engine.cpp", '"engine/platform/sdl/sdl_window.h"', True, None),
    ("content/shelf.cpp", '"engine/storage/plist.h"', True, None),
    ("content/page.cpp", '"engine/base/value.h"', True, None),
    ("app/pictures.cpp", '"content/shelf.h"', True, None),
    ("progress/events.cpp", '"content/shelf.h"', True, None),
    ("progress/schema.cpp", '"engine/storage/plist.h"', True, None),
    ("app/pictures.cpp", '"progress/events.h"', True, None),
    ("scenes/menu/menu_sence.cpp", '"progress/events.h"', True, None),
    ("engine/storage/settings_store.cpp", "<sqlite3.h>", True, None),
    ("tests/unit/progress/events_test.cpp", '"progress/events.h"', True, None),
    ("scenes/menu/menu_sence.cpp", '"app/screen.h"', True, None),
    ("scenes/menu/menu_sence.cpp", '"library/package_installer.h"', True, None),
    ("app/main.cpp", '"scenes/menu/menu_sence.h"', True, None),
    ("engine/storage/zip_archive.cpp", "<minizip/unzip.h>", True, None),
    ("engine/platform/sdl/sdl_window.cpp", "<SDL.h>", True, None),
    ("tools/server/sqlite_store.cpp", "<sqlite3.h>", True, None),
    ("tools/server/postgres_store.cpp", "<libpq-fe.h>", True, None),
    ("tools/checker/package_check.cpp", '"content/shelf.h"', True, None),
    ("tests/unit/ui/button_test.cpp", '"ui_stage.h"', True, None),
    ("tests/unit/ui/button_test.cpp", '"support/app_harness.h"', True, None),
    ("tests/unit/content/shelf_test.cpp", '"content/shelf.h"', True, None),
    ("tests/unit/platform/image_test.cpp", "<SDL2/SDL_image.h>", True, None),
    ("tests/scenes/menu_test.cpp", '"scenes/menu/menu_sence.h"', True, None),
    ("tests/integration/client_test.cpp", "<curl/curl.h>", True, None),
    ("tests/fuzz/unpack.cpp", '"library/package_installer.h"', True, None),
    ("bench/frame_cost.cpp", '"app/app_delegate.h"', True, None),
    ("bench/shelf_frame.cpp", "<SDL.h>", True, None),
    # The engine includes nothing of the app.
    ("engine/scene/sprite.cpp", '"content/shelf.h"', False, "engine may include only"),
    ("engine/ui/button.cpp", '"app/screen.h"', False, "kit file"),
    ("engine/net/downloader.cpp", '"scenes/menu/menu_sence.h"', False, "screens file"),
    ("engine/storage/plist.cpp", '"library/package_installer.h"', False, "screens file"),
    ("engine/base/utf8.cpp", '"engine/engine.h"', False, "base may include only base"),
    ("engine/platform/image.cpp", '"engine/storage/plist.h"', False, "platform may include only"),
    # Content is pure: no kit, screen or running engine.
    ("content/shelf.cpp", '"scenes/menu/menu_sence.h"', False, "content may include only"),
    ("content/shelf.cpp", '"library/package_installer.h"', False, "screens file"),
    ("content/page.cpp", '"app/screen.h"', False, "kit file"),
    ("content/page.cpp", '"engine/engine.h"', False, "engine file"),
    ("content/page.cpp", '"engine/net/downloader.h"', False, "engine file"),
    ("content/page.h", "<curl/curl.h>", False, "libcurl belongs to engine"),
    ("content/page.cpp", "<SDL.h>", False, "SDL2 belongs to"),
    # The child's record sits on content and storage: nothing that runs, no SQLite of its own.
    ("content/shelf.cpp", '"progress/events.h"', False, "progress file"),
    ("progress/events.cpp", '"app/screen.h"', False, "kit file"),
    ("progress/events.cpp", '"engine/engine.h"', False, "engine file"),
    ("progress/schema.cpp", "<sqlite3.h>", False, "SQLite belongs to"),
    ("engine/net/outbox.cpp", "<sqlite3.h>", False, "SQLite belongs to"),
    ("tools/checker/package_check.cpp", '"progress/events.h"', False, "progress file"),
    ("tests/unit/progress/events_test.cpp", '"app/screen.h"', False, "progress may include only"),
    # A screen reaches no backend and no system library of the layers below.
    ("scenes/menu/menu_sence.cpp", '"engine/platform/sdl/sdl_window.h"', False, "backends file"),
    ("scenes/menu/menu_sence.cpp", '"engine/platform/headless/headless_window.h"', False,
     "backends file"),
    ("scenes/menu/menu_sence.cpp", "<SDL2/SDL.h>", False, "SDL2 belongs to"),
    ("library/download_dialog.cpp", "<SDL_ttf.h>", False, "SDL2 belongs to"),
    ("scenes/menu/menu_sence.cpp", "<sqlite3.h>", False, "SQLite belongs to"),
    ("app/screen.cpp", "<fontconfig/fontconfig.h>", False, "fontconfig belongs to"),
    ("scenes/reader/book_sence.cpp", "<zlib.h>", False, "zlib belongs to engine"),
    ("app/pictures.cpp", '"engine/platform/headless/headless_window.h"', False, "kit may include"),
    # The kit does not know the program or a screen.
    ("app/screen.cpp", '"app/app_delegate.h"', False, "program file"),
    ("app/pictures.cpp", '"scenes/menu/menu_sence.h"', False, "kit may include only"),
    # Tools use the engine and content only.
    ("tools/checker/package_check.cpp", '"app/screen.h"', False, "tools may include only"),
    ("tools/server/routes.cpp", '"scenes/menu/menu_sence.h"', False, "screens file"),
    ("tools/server/routes.cpp", '"library/package_installer.h"', False, "screens file"),
    ("tools/checker/package_check.cpp", "<SDL.h>", False, "SDL2 belongs to"),
    ("engine/storage/plist.cpp", "<libpq-fe.h>", False, "libpq belongs to tools/server/"),
    # A layer's unit tests see that layer and those below.
    ("tests/unit/content/shelf_test.cpp", '"app/screen.h"', False, "content may include only"),
    ("tests/unit/base/value_test.cpp", '"engine/engine.h"', False, "base may include only"),
    ("tests/unit/storage/plist_test.cpp", '"content/shelf.h"', False, "engine may include only"),
    ("tests/unit/app/placement_test.cpp", '"scenes/menu/menu_sence.h"', False, "kit may"),
    ("tests/unit/checker/check_test.cpp", '"library/package_installer.h"', False, "tools may"),
    ("tests/unit/storage/plist_test.cpp", "<SDL.h>", False, "SDL2 belongs to"),
    # The tests' helpers are for tests.
    ("engine/engine.cpp", '"tests/support/app_harness.h"', False, "test support"),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        for path in TREE:
            write(self.root, path, "#pragma once\n")

    def tearDown(self):
        self.scratch.cleanup()

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, self.root], capture_output=True, text=True)

    def test_clean_tree_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_cases(self):
        for path, include, passes, rule in CASES:
            with self.subTest(path=path, include=include):
                # The include on line 3, so the reported line is the include's, not the first.
                write(self.root, path, f"// planted\n\n#include {include}\n")
                try:
                    result = self.run_check()
                finally:
                    os.remove(os.path.join(self.root, path))
                if passes:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, f"not flagged: {path} {include}")
                    lines = result.stdout.splitlines()
                    self.assertEqual(len(lines), 1, result.stdout)
                    self.assertTrue(lines[0].startswith(f"{path}:3: #include {include}:"),
                                    lines[0])
                    self.assertIn(rule, lines[0])

    def test_every_problem_reported(self):
        write(self.root, "content/a.cpp", '#include "app/screen.h"\n#include <SDL.h>\n')
        write(self.root, "engine/b.cpp", '#include "content/shelf.h"\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(sorted(line.split(": ")[0] for line in result.stdout.splitlines()),
                         ["content/a.cpp:1", "content/a.cpp:2", "engine/b.cpp:1"])

    def test_indented_and_spaced_includes_are_read(self):
        write(self.root, "engine/c.cpp", '#if X\n  #  include "scenes/menu/menu_sence.h"\n#endif\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stdout.startswith("engine/c.cpp:2:"), result.stdout)

    def test_build_folders_are_not_read(self):
        write(self.root, "engine/build/x.cpp", '#include "content/shelf.h"\n')
        self.assertEqual(self.run_check().returncode, 0)


if __name__ == "__main__":
    unittest.main()
