#!/usr/bin/env python3
"""The format check passes a tree laid out by the repository's .clang-format and fails, naming the
file, when one misformatted file is planted in it; scripts/format.sh lays the same files out in one
go. In a git checkout the check covers tracked and new files and skips what git ignores."""

import os
import shutil
import subprocess
import unittest

from temp_tree import ROOT, TempTreeTest, write_file

SCRIPT = os.path.join(ROOT, "scripts", "check_format.sh")
FORMAT = os.path.join(ROOT, "scripts", "format.sh")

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


class CheckFormatTest(TempTreeTest):
    def setUp(self):
        super().setUp()
        self.root = self.tmp
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.root)
        for rel in ("src/engine/core/good.cpp", "tests/engine/good_test.cpp", "bench/good.h",
                    "fuzz/good_fuzz.cpp"):
            self.write(rel, GOOD)

    def write(self, rel, text):
        write_file(self.root, rel, text)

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

    def test_fuzz_inputs_and_build_folders_are_not_checked_but_every_other_folder_is(self):
        self.write("fuzz/core_corpus/input.cpp", BAD)
        self.write("build/generated/headers_alone.cpp", BAD)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        self.write("scripts/tool.cpp", BAD)
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("scripts/tool.cpp", out)

    def test_in_a_checkout_new_files_are_checked_and_ignored_ones_are_not(self):
        def git(*args):
            subprocess.run(["git", "-C", self.root, *args], check=True, capture_output=True)
        git("init", "-q")
        git("add", "-A")
        git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "start")
        self.write(".gitignore", "out/\n")
        self.write("out/made.cpp", BAD)  # ignored: a tool's output
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        self.write("src/engine/core/new_file.cpp", BAD)  # not committed yet
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("src/engine/core/new_file.cpp", out)
        self.assertNotIn("out/made.cpp", out)

    def test_format_script_lays_out_the_whole_tree_and_the_check_then_passes(self):
        planted = ("src/engine/core/bad.cpp", "tests/bad_test.cpp", "bench/bad.h", "fuzz/bad_fuzz.cc")
        for rel in planted:
            self.write(rel, BAD)
        self.write("fuzz/core_corpus/input.cpp", BAD)
        p = subprocess.run(["bash", FORMAT, self.root], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        with open(os.path.join(self.root, "fuzz/core_corpus/input.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), BAD)  # inputs are left as they came


if __name__ == "__main__":
    unittest.main()
