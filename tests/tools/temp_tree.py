"""A temporary folder per test for the checker tests, and a way to write files into it."""

import os
import shutil
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def write_file(base, rel, text):
    """Writes text to base/rel, making the folders on the way."""
    path = os.path.join(base, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class TempTreeTest(unittest.TestCase):
    """self.tmp is a fresh folder for each test, removed afterwards."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="glim_" + type(self).__name__ + "_")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)
