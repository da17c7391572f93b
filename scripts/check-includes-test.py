#!/usr/bin/env python3
"""Tests of check-includes.py over small trees made in a temporary folder."""
import sys
import unittest

sys.dont_write_bytecode = True  # keep scripts/ free of compiled helpers
from source_check_tree import run_check_on  # noqa: E402

# A table of three layers with a side branch: app over ui and buildings, ui
# and buildings over level.
README = """# Project

### Inside `game/`

| folder | what it holds | may include |
| --- | --- | --- |
| `game/level/` | the level | `framework/` |
| `game/buildings/` | buildings | `game/level/` |
| `game/ui/` | dialogs | `game/level/` |
| `game/app/` | the application | `game/ui/`, `game/buildings/` |

## Next section

| `game/other/` | not part of the table | `game/app/` |
"""


class IncludeCheck(unittest.TestCase):
    def run_on(self, files, readme=README):
        return run_check_on("check-includes.py", dict(files, **{"README.md": readme}))

    def test_includes_down_the_table_its_rows_below_and_its_own_folder_pass(self):
        code, errors = self.run_on({
            "game/level/Level.h": '#include "framework/core/String.h"\n',
            "game/level/Level.cpp": '#include "game/level/Level.h"\n',
            "game/buildings/Building.h": '#include "game/level/Level.h"\n',
            # Two rows down: app may include what ui may include.
            "game/app/App.cpp": '#include "game/ui/Dialog.h"\n#include "game/level/Level.h"\n'
                                '#include "game/buildings/Building.h"\n',
            "game/ui/Dialog.h": "#pragma once\n",
        })
        self.assertEqual(code, 0, errors)

    def test_an_upward_or_sideways_include_fails_naming_file_line_and_folders(self):
        code, errors = self.run_on({
            "game/level/Level.cpp": '#include "game/level/Level.h"\n'
                                    '  #  include "game/buildings/Building.h"\n',
            "game/level/Level.h": "",
            "game/buildings/Building.h": '#include "game/ui/Dialog.h"\n',
            "game/ui/Dialog.h": "",
        })
        self.assertEqual(code, 1, errors)
        self.assertIn("game/level/Level.cpp:2: includes game/buildings/Building.h, "
                      "but game/level may not include game/buildings", errors)
        self.assertIn("game/buildings/Building.h:1: includes game/ui/Dialog.h", errors)
        self.assertNotIn("Level.cpp:1", errors)

    def test_a_listed_exception_passes_and_a_mended_one_must_be_struck(self):
        files = {
            "game/level/Level.cpp": '#include "game/buildings/Building.h"\n',
            "game/buildings/Building.h": "",
            "scripts/check-includes-exceptions.txt":
                "# level -> buildings: goes with the level's parts\n"
                "game/level/Level.cpp game/buildings/Building.h\n",
        }
        code, errors = self.run_on(files)
        self.assertEqual(code, 0, errors)
        files["scripts/check-includes-exceptions.txt"] += \
            "game/level/Gone.cpp game/buildings/Building.h  # mended\n"
        code, errors = self.run_on(files)
        self.assertEqual(code, 1, errors)
        self.assertIn("check-includes-exceptions.txt:3: game/level/Gone.cpp no longer includes "
                      "game/buildings/Building.h", errors)

    def test_a_table_in_a_circle_or_without_a_row_for_a_folder_fails(self):
        circle = README.replace("| `game/level/` | the level | `framework/` |",
                                "| `game/level/` | the level | `game/app/` |")
        code, errors = self.run_on({"game/level/Level.h": ""}, circle)
        self.assertEqual(code, 1, errors)
        self.assertIn("runs in a circle", errors)
        self.assertIn("game/app", errors)

        code, errors = self.run_on({"game/hud/Hud.h": '#include "game/level/Level.h"\n',
                                    "game/level/Level.h": ""})
        self.assertEqual(code, 1, errors)
        self.assertIn("game/hud/Hud.h: its folder game/hud has no row", errors)

        code, errors = self.run_on({}, README.replace("`game/ui/`, `game/buildings/`",
                                                      "`game/ui/`, `game/hud/`"))
        self.assertEqual(code, 1, errors)
        self.assertIn("the row of game/app names game/hud, which has no row", errors)


if __name__ == "__main__":
    unittest.main()
