#!/usr/bin/env python3
"""The format check passes a tree laid out by the repository's .clang-format and fails, naming the
file, when one misformatted file is planted in it."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_format.sh")

GOOD = """#include <string>

namespace eng {

int twice(int x) {
  return 2 * x;
}

}  // namespace eng
"""

BAD = """#include <string>
namespace eng {
int   twice( int x ){
      return 2*x; }
}
"""


def run_check(root):
    p = subprocess.run(["bash", SCRIPT, root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


class CheckFormatTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="glim_format_")
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.root)
        for rel in ("src/engine/core/good.cpp", "tests/engine/good_test.cpp", "bench/good.h",
                    "fuzz/good_fuzz.cpp"):
            self.write(rel, GOOD)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_a_formatted_tree_passes(self):
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    def test_a_planted_misformatted_file_fails_in_every_checked_folder(self):
        for rel in ("src/engine/core/bad.cpp", "tests/bad_test.cpp", "bench/bad.h",
                    "fuzz/bad_fuzz.cc", "src/state/bad.hpp"):
            with self.subTest(file=rel):
                self.write(rel, BAD)
                try:
                    code, out = run_check(self.root)
                finally:
                    os.remove(os.path.join(self.root, rel))
                self.assertEqual(code, 1, out)
                self.assertIn(rel, out)

    def test_fuzz_inputs_and_other_folders_are_not_checked(self):
        self.write("fuzz/core_corpus/input.cpp", BAD)
        self.write("scripts/tool.cpp", BAD)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
