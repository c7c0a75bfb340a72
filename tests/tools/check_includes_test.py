#!/usr/bin/env python3
"""The include check passes on the repository's src/ and catches each kind of breach planted in
a copy of it."""

import os
import shutil
import subprocess
import sys
import unittest

from temp_tree import ROOT, TempTreeTest, write_file

SCRIPT = os.path.join(ROOT, "scripts", "check_includes.py")


def run_check(src, rules=None):
    args = [sys.executable, SCRIPT] + (["--rules", rules] if rules else []) + [src]
    p = subprocess.run(args, capture_output=True, text=True)
    return p.returncode, p.stdout


class CheckIncludesTest(TempTreeTest):
    def setUp(self):
        super().setUp()
        self.src = os.path.join(self.tmp, "src")
        shutil.copytree(os.path.join(ROOT, "src"), self.src)

    def plant(self, rel, text):
        write_file(self.src, rel, text)

    def test_the_repository_keeps_its_walls(self):
        code, out = run_check(self.src)
        self.assertEqual(code, 0, out)

    def test_each_planted_breach_is_caught(self):
        services_header = next(n for n in sorted(os.listdir(os.path.join(self.src, "services")))
                               if n.endswith(".h"))
        cases = [
            # (file, line planted, what the report must say)
            ("state/planted.cpp", '#include "engine/scene/node.h"\n', "does not declare"),
            ("state/planted.cpp", f'#include "services/{services_header}"\n',
             "runs up a layer (state includes services)"),
            ("engine/core/planted.cpp", '#include "engine/scene/node.h"\n',
             "runs up a layer (engine/scene depends on engine/core)"),
            ("desk/planted.cpp", '#include "garden/planted.h"\n', "neighbour layer"),
            ("engine/ui/planted.cpp", "#include <GLES3/gl3.h>\n", "GL header <GLES3/gl3.h>"),
            ("engine/assets/planted.cpp", '#include "engine/render/gl.h"\n',
             '"engine/render/gl.h" brings in GL headers'),
            ("engine/render/planted.cpp", "#include <SDL.h>\n", "SDL header <SDL.h>"),
            ("engine/canvas/planted.cpp", "#include <ft2build.h>\n#include FT_FREETYPE_H\n",
             "FreeType/HarfBuzz header <ft2build.h>"),
            ("engine/ui/planted.cpp", "#include <hb.h>\n", "FreeType/HarfBuzz header <hb.h>"),
            ("engine/core/planted.cpp", "#include <curl/curl.h>\n", "curl header <curl/curl.h>"),
            ("engine/core/planted.cpp", '#include "engine/core/no_such.h"\n',
             "not a file under src/"),
        ]
        self.plant("garden/planted.h", "#pragma once\n")
        for rel, line, expected in cases:
            with self.subTest(file=rel, line=line.strip()):
                self.plant(rel, line)
                try:
                    code, out = run_check(self.src)
                finally:
                    os.remove(os.path.join(self.src, rel))
                self.assertEqual(code, 1, out)
                self.assertIn(f"src/{rel}:", out)
                self.assertIn(expected, out)

    def test_headers_allowed_in_their_folders_pass(self):
        for rel, line in [
            ("engine/canvas/planted.cpp", "#include <GLES3/gl3.h>\n"),
            ("engine/audio/planted.cpp", "#include <SDL.h>\n"),
            ("engine/text/planted.cpp", "#include <hb.h>\n"),
            ("engine/canvas/planted.cpp", '#include "engine/render/gl.h"\n'),
        ]:
            with self.subTest(file=rel):
                self.plant(rel, line)
                try:
                    code, out = run_check(self.src)
                finally:
                    os.remove(os.path.join(self.src, rel))
                self.assertEqual(code, 0, out)

    def test_a_dependency_dropped_from_cmake_is_caught(self):
        # engine/ui includes the canvas; without the declared dependency that is a breach, even
        # though another of its dependencies (text) still links the canvas.
        path = os.path.join(self.src, "engine", "ui", "CMakeLists.txt")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(" engine_canvas", text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(" engine_canvas", "", 1))
        code, out = run_check(self.src)
        self.assertEqual(code, 1, out)
        self.assertIn("is in engine/canvas, which engine_ui does not declare", out)

    def test_a_new_layer_keeps_to_its_declared_dependencies(self):
        # A game layer that grows later: its CMake DEPS say what it may include. The layers
        # above the services start empty here, whatever the repository holds today.
        for layer in ("art", "interface", "desk", "garden"):
            shutil.rmtree(os.path.join(self.src, layer), ignore_errors=True)
        self.plant("main.cpp", "int main() { return 0; }\n")
        state_header = next(n for n in sorted(os.listdir(os.path.join(self.src, "state")))
                            if n.endswith(".h"))
        self.plant("art/CMakeLists.txt", "glim_library(art DEPS engine_core state)\n")
        self.plant("art/creature.h", "#pragma once\n")
        self.plant("art/creature.cpp", f'#include "art/creature.h"\n#include "state/{state_header}"\n')
        code, out = run_check(self.src)
        self.assertEqual(code, 0, out)
        self.plant("interface/CMakeLists.txt", "glim_library(interface DEPS engine_core art)\n")
        self.plant("interface/menu.cpp", '#include "art/creature.h"\n')
        code, out = run_check(self.src)
        self.assertEqual(code, 0, out)
        for line, expected in [
            ('#include "engine/render/view.h"\n', "which art does not declare"),
            ('#include "interface/menu.h"\n', "runs up a layer (art includes interface)"),
        ]:
            with self.subTest(line=line.strip()):
                self.plant("art/planted.cpp", line)
                self.plant("interface/menu.h", "#pragma once\n")
                code, out = run_check(self.src)
                self.assertEqual(code, 1, out)
                self.assertIn("src/art/planted.cpp:1:", out)
                self.assertIn(expected, out)

    def test_the_rules_file_must_give_every_exception_a_reason(self):
        with open(os.path.join(ROOT, "scripts", "include_rules.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("allow SDL engine/audio -- ", text)
        cases = [
            ("allow SDL engine/audio -- ", "allow SDL engine/audio\n#", "says why"),
            ("allow SDL engine/audio -- ", "allow SOUND engine/audio -- ", "no group SOUND"),
            ("layer engine\n", "lair engine\n", "not a rule"),
        ]
        for old, new, expected in cases:
            with self.subTest(change=new.strip()):
                rules = os.path.join(self.tmp, "rules.txt")
                with open(rules, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new, 1))
                code, out = run_check(self.src, rules)
                self.assertEqual(code, 2, out)
                self.assertIn(expected, out)
        # Without the audio exception the mixer's SDL include is a breach.
        rules = os.path.join(self.tmp, "rules.txt")
        with open(rules, "w", encoding="utf-8") as f:
            f.write("\n".join(l for l in text.splitlines() if not l.startswith("allow SDL engine/audio")))
        code, out = run_check(self.src, rules)
        self.assertEqual(code, 1, out)
        self.assertIn("src/engine/audio/", out)
        self.assertIn("SDL header", out)


if __name__ == "__main__":
    unittest.main()
