#!/usr/bin/env python3
"""The content tool as a designer meets it: the committed files are what it writes, and it refuses
levels the runner could not play fairly (obstacles too close, a crowded finish, a moving obstacle
that would leave the runner's line open or reach into its range zone, a decoration row on the track).
"""
import copy
import filecmp
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(REPO, "tools", "make_game_content.py")
ASSETS = os.path.join(REPO, "assets")


def load_tool():
    spec = importlib.util.spec_from_file_location("make_game_content", TOOL)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ContentToolTest(unittest.TestCase):
    def setUp(self):
        self.tool = load_tool()
        self.out = tempfile.TemporaryDirectory()
        self.tool.ROOT = self.out.name
        # A straight 100 m track.
        self.knots = [[0, 0, -14], [0, 0, 0], [0, 0, 40], [0, 0, 86], [0, 0, 100]]

    def tearDown(self):
        self.out.cleanup()

    def test_the_committed_content_is_what_the_tool_writes(self):
        subprocess.run([sys.executable, TOOL, self.out.name], check=True)
        written = []
        for folder, _, files in os.walk(self.out.name):
            for name in files:
                path = os.path.relpath(os.path.join(folder, name), self.out.name)
                written.append(path)
                self.assertTrue(filecmp.cmp(os.path.join(self.out.name, path), os.path.join(ASSETS, path),
                                            shallow=False), path + " differs: run tools/make_game_content.py")
        self.assertIn(os.path.join("Scenes", "Level08.scene.json"), written)

    def test_a_fair_level_with_moving_obstacles_is_written(self):
        self.tool.level("Fair", self.knots, [("scale", 30), ("mesh", 50), ("scale", 70)],
                        {0: ("slide", 1.1, 1.5, 0.2), 1: ("slide", 0.6, 1.0, 0), 2: ("swing", 30, 1.2, 0.5)})
        self.assertTrue(os.path.exists(os.path.join(self.out.name, "Scenes", "Fair.scene.json")))

    def test_unfair_levels_are_refused(self):
        cases = [
            ("obstacles too close", [("scale", 30), ("mesh", 40)], {}),
            ("a finish crowding the last obstacle", [("scale", 30), ("mesh", 95)], {}),
            ("a gate sliding off the runner's line", [("scale", 30)], {0: ("slide", 1.3, 1.5, 0)}),
            ("a blob sliding off the runner's line", [("mesh", 30)], {0: ("slide", 0.8, 1.5, 0)}),
            ("a blob swinging", [("mesh", 30)], {0: ("swing", 20, 1.5, 0)}),
            ("a gate swinging too far", [("scale", 30)], {0: ("swing", 50, 1.5, 0)}),
            ("a motion of no time", [("scale", 30)], {0: ("slide", 1.0, 0, 0)}),
            ("an offset past one pass", [("scale", 30)], {0: ("slide", 1.0, 1.0, 1.0)}),
            ("a motion of no size", [("scale", 30)], {0: ("slide", 0, 1.0, 0)}),
            ("a motion of an unknown kind", [("scale", 30)], {0: ("hop", 0.5, 1.0, 0)}),
            ("a motion for a missing obstacle", [("scale", 30)], {1: ("slide", 1.0, 1.0, 0)}),
        ]
        for name, obstacles, moves in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    self.tool.level("Bad", self.knots, obstacles, moves)
                written = os.path.join(self.out.name, "Scenes", "Bad.scene.json")
                self.assertFalse(os.path.exists(written), "nothing is written for a refused level")
                if os.path.exists(written):
                    os.remove(written)

    def test_a_deep_swinging_gate_that_reaches_into_its_range_zone_is_refused(self):
        self.tool.SOLID = copy.deepcopy(self.tool.SOLID)
        self.tool.SOLID["scale"] = (3.6, 3.0)
        with self.assertRaises(ValueError):
            self.tool.level("Deep", self.knots, [("scale", 30)], {0: ("swing", 40, 1.2, 0)})

    def test_a_decoration_row_on_the_track_is_refused(self):
        self.tool.DECOR_ROWS = [("Lamp", -2.2, 12.0)]
        with self.assertRaises(ValueError):
            self.tool.level("Crowded", self.knots, [("scale", 30)])


if __name__ == "__main__":
    unittest.main()
