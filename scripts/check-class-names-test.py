#!/usr/bin/env python3
"""Tests of check-class-names.py over small trees made in a temporary folder."""
import sys
import unittest

sys.dont_write_bytecode = True  # keep scripts/ free of compiled helpers
from source_check_tree import run_check_on  # noqa: E402


class ClassNameCheck(unittest.TestCase):
    def run_on(self, files):
        return run_check_on("check-class-names.py", files)

    def test_a_planted_duplicate_in_the_library_fails_naming_both_files(self):
        code, errors = self.run_on({
            "game/ui/Host.h": "#pragma once\nclass DialogHost\n{\n};\n",
            "framework/gui/Other.h": "// class DialogHost { } in a comment\n"
                                     "struct DialogHost : public Base\n{\n    int x;\n};\n",
        })
        self.assertEqual(code, 1, errors)
        self.assertIn("DialogHost", errors)
        self.assertIn("framework/gui/Other.h:2", errors)
        self.assertIn("game/ui/Host.h:2", errors)

    def test_one_namespace_counts_however_it_is_opened(self):
        code, errors = self.run_on({
            "game/a.h": "namespace outer\n{\nnamespace inner\n{\nclass Same final\n{\n};\n}\n}\n",
            "game/b.h": "namespace outer::inner {\nstruct Same {};\n}\n",
        })
        self.assertEqual(code, 1, errors)
        self.assertIn("outer::inner::Same", errors)

    def test_a_test_class_clashing_with_a_library_class_or_a_sibling_fails(self):
        code, errors = self.run_on({
            "framework/core/Log.h": "class LogCapture\n{\n};\n",
            "tests/framework/core/LogTest.cpp": '#include "Helpers.h"\nclass LogCapture\n{\n};\n',
            "tests/game/a/OneTest.cpp": "struct Fixture\n{\n};\n",
            "tests/game/a/TwoTest.cpp": "struct Fixture\n{\n    int other;\n};\n",
        })
        self.assertEqual(code, 1, errors)
        self.assertIn("tests/framework/core/LogTest.cpp:2", errors)
        self.assertIn("tests/game/a/OneTest.cpp:1, tests/game/a/TwoTest.cpp:1", errors)

    def test_a_header_included_from_another_test_folder_belongs_to_that_program(self):
        code, errors = self.run_on({
            "tests/framework/graphics/Rig.h": "struct Rig\n{\n};\n",
            "tests/framework/graphics/RigTest.cpp": '#include "Rig.h"\n',
            "tests/tools/demo/DemoTest.cpp":
                '#include "tests/framework/graphics/Rig.h"\nstruct Rig\n{\n};\n',
        })
        self.assertEqual(code, 1, errors)
        self.assertIn("tests/tools/demo", errors)
        self.assertNotIn("tests/framework/graphics:", errors)

    def test_names_that_cannot_clash_pass(self):
        code, errors = self.run_on({
            # Private to each file, inside functions, nested, other namespaces.
            "game/a.cpp": "namespace\n{\nstruct Helper\n{\n};\n}\n"
                          "void F()\n{\n    struct Case\n    {\n    };\n}\n"
                          "class Outer\n{\n    struct Inner\n    {\n    };\n};\n"
                          "namespace one\n{\nclass Thing\n{\n};\n}\n",
            "game/b.cpp": "namespace\n{\nstruct Helper\n{\n    int other;\n};\n}\n"
                          "void G()\n{\n    struct Case\n    {\n    };\n}\n"
                          "class Other\n{\n    struct Inner\n    {\n    };\n};\n"
                          "namespace two\n{\nclass Thing\n{\n};\n}\n",
            # Declarations, enums, elaborated types, specialisations, text.
            "game/c.h": "class Thing;\nenum class Thing2 { A };\nstruct stat* Stat();\n"
                        "template <class T> struct Box {};\ntemplate <> struct Box<int> {};\n"
                        'const char* xml = R"(<a>struct Outer { }</a>)";\n'
                        "#define DECLARE struct Outer {\n",
            "game/d.h": "class Thing;\nenum class Thing2 { B };\n"
                        "template <> struct Box<int> {};\nstruct Thing2Holder {};\n",
            # Different test programs may each have their own fixture.
            "tests/one/OneTest.cpp": "struct Fixture\n{\n};\n",
            "tests/two/TwoTest.cpp": "struct Fixture\n{\n};\n",
            # Fuzzers are one program each.
            "tests/fuzz/CMakeLists.txt": "",
            "tests/fuzz/AFuzz.cpp": "class DiscardLog\n{\n};\n",
            "tests/fuzz/BFuzz.cpp": "class DiscardLog\n{\n};\n",
        })
        self.assertEqual(code, 0, errors)


if __name__ == "__main__":
    unittest.main()
