#!/usr/bin/env python3
"""Runs tools/check_layers over small trees made for each case and looks at what it answers, and
holds its floors to those that docs/architecture.md draws.

    check_layers_test.py PATH_OF_CHECK_LAYERS
"""
import importlib.machinery
import importlib.util
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else str(Path(__file__).parents[2] / "tools/check_layers")

ORDER = """\
# a comment, then a library and a library inside another floor's library
src/zorlib: files commands+routes
src/platform: vkbase vkfeat
src/platform/vkfeat: layout features+tables
"""

# One header in every listed folder, and a file directly in each listed library: a tree that passes.
TREE = ["support/bytes.h", "platform/vkbase/files.h", "platform/vkfeat/library.h",
        "platform/vkfeat/layout/precision.h", "platform/vkfeat/features/records.h",
        "platform/vkfeat/tables/table.h", "zorlib/program.h", "zorlib/files/workspaces.h",
        "zorlib/commands/scanner.h", "zorlib/routes/sections.h", "project/files.h", "fonts/index.h",
        "cgm/core.h", "raster/headers.h", "workspace/copies.h", "tin/handles.h", "general/describe.h",
        "window/canvases.h", "display/maps.h", "host/zorexec/verbs.h", "host/topology/build.h",
        "app/moss/actions.h", "app/slf/export.h"]

# The file that is added, what it includes, and whether the tree still passes.
CASES = [
    # floors
    ("zorlib/files/formatted.cpp", "platform/vkbase/files.h", True),
    ("zorlib/files/formatted.cpp", "support/bytes.h", True),
    ("support/text.cpp", "platform/vkbase/files.h", False),
    ("platform/vkbase/paths.cpp", "zorlib/files/workspaces.h", False),
    ("app/moss/main.cpp", "app/slf/export.h", False),
    ("zorlib/files/formatted.cpp", "nowhere/thing.h", False),
    # the libraries above the runtime: each of its own floor, but for the lowest, which four share
    ("raster/tiff.cpp", "project/files.h", True),
    ("raster/tiff.cpp", "zorlib/program.h", True),
    ("general/regions.cpp", "tin/handles.h", True),
    ("tin/files.cpp", "workspace/copies.h", True),
    ("workspace/images.cpp", "raster/headers.h", True),
    ("project/neatlines.cpp", "raster/headers.h", False),
    ("raster/headers.cpp", "workspace/copies.h", False),
    ("tin/files.cpp", "general/describe.h", False),
    ("fonts/manager.cpp", "cgm/core.h", False),
    ("cgm/elements.cpp", "project/files.h", False),
    ("window/images.cpp", "general/describe.h", True),
    ("general/describe.cpp", "window/canvases.h", False),
    ("display/plot.cpp", "window/canvases.h", True),
    ("window/canvases.cpp", "display/maps.h", False),
    # subfolders of one library
    ("zorlib/commands/decoder.cpp", "zorlib/files/workspaces.h", True),
    ("zorlib/commands/decoder.cpp", "zorlib/commands/scanner.h", True),
    ("zorlib/files/formatted.cpp", "zorlib/commands/scanner.h", False),
    ("zorlib/commands/decoder.cpp", "zorlib/routes/sections.h", False),
    ("zorlib/program.cpp", "zorlib/routes/sections.h", True),
    ("zorlib/routes/events.cpp", "zorlib/program.h", False),
    # a library inside the library of a floor
    ("platform/vkfeat/tables/catalog.cpp", "platform/vkfeat/layout/precision.h", True),
    ("platform/vkfeat/layout/precision.cpp", "platform/vkfeat/features/records.h", False),
    ("platform/vkfeat/features/channels.cpp", "platform/vkfeat/tables/table.h", False),
    ("platform/vkfeat/layout/precision.cpp", "platform/vkfeat/library.h", False),
    ("platform/vkfeat/library.cpp", "platform/vkfeat/tables/table.h", True),
    ("platform/vkfeat/tables/catalog.cpp", "platform/vkbase/files.h", True),
    ("platform/vkbase/files.cpp", "platform/vkfeat/layout/precision.h", False),
]


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (self.root / "tools").mkdir()
        (self.root / "tools/layer_order").write_text(ORDER)
        for name in TREE:
            self.write(name, "#pragma once\n")

    def write(self, name, text):
        path = self.root / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def check(self):
        return subprocess.run([sys.executable, CHECK, str(self.root)], capture_output=True, text=True)

    def test_an_include_passes_only_in_the_order(self):
        for source, header, passes in CASES:
            with self.subTest(source=source, header=header):
                self.setUp()
                self.write(source, f'#include "{header}"\n')
                result = self.check()
                self.assertEqual(result.returncode == 0, passes, result.stderr)
                if not passes:
                    self.assertIn(f"src/{source} may not include {header}", result.stderr)

    def test_a_subfolder_left_out_of_its_line_is_a_fault(self):
        self.write("zorlib/selection/selection.h", "#pragma once\n")
        self.write("platform/vkfeat/coverage/empty/notes.txt", "no sources here\n")
        result = self.check()
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr.strip(), "src/zorlib/selection is missing from the line of "
                         "src/zorlib in tools/layer_order")

    def test_a_line_that_does_not_parse_is_a_fault(self):
        for line in ["zorlib files commands", "lib/zorlib: files", "src/zorlib: files+ commands",
                     "src/zorlib: files files", "src/zorlib: files/inner"]:
            with self.subTest(line=line):
                (self.root / "tools/layer_order").write_text(f"{line}\n")
                result = self.check()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("tools/layer_order:1:", result.stderr)


class PageTest(unittest.TestCase):
    def test_the_floors_are_those_the_architecture_page_draws(self):
        loader = importlib.machinery.SourceFileLoader("check_layers", CHECK)
        check = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
        loader.exec_module(check)
        page = (Path(CHECK).resolve().parents[1] / "docs/architecture.md").read_text()
        drawing = page.split("\n## Layers\n", 1)[1].split("\n## ", 1)[0]
        floors = [[]]
        for line in drawing.splitlines():
            if re.match(r"    -+$", line):
                floors.append([])
            elif folder := re.match(r"    ([a-z_]+)/ ", line):
                floors[-1].append(folder[1])
        self.assertEqual(floors[::-1], check.FLOORS)


if __name__ == "__main__":
    unittest.main()
