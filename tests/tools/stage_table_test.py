#!/usr/bin/env python3
"""The critical path that tools/stage_table.py marks in the stage table of ./run test."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from stage_table import Stage, Wait, critical_path  # noqa: E402


def stage(name, lane, begin, seconds):
    return Stage(begin, seconds, "passed", name, "", lane)


# The run's own stages, then three lanes started at 10 s.
INSTALLS = stage("installs", "", 0, 9.5)
DISPLAYS = stage("displays", "", 9.5, 0.5)
PREFIX = stage("Wine prefix", "Windows", 10, 100)
BUILD = stage("build x64", "builds", 10, 200)
WIN_TESTS = stage("Windows tests", "Windows", 210.5, 300)
PREFIX32 = stage("Wine prefix, 32-bit", "32-bit", 110.5, 50)
SHARE32 = stage("32-bit share", "32-bit", 210.6, 400)
LANES = {"Windows": 10, "builds": 10, "32-bit": 10}


def names(chain):
    return [s.name for s, _ in chain]


class CriticalPathTest(unittest.TestCase):
    def test_cases(self):
        held_for_build = Wait("32-bit", "built", 160.5, 210.5, "builds", "build x64")
        held_for_prefix = Wait("32-bit", "prefix", 10, 110.4, "Windows", "Wine prefix")
        found_built = Wait("32-bit", "built", 210.5, 210.6, "builds", "build x64")
        later_share = stage("32-bit share", "32-bit", 260, 400)
        cases = [
            (
                "a lane that waited for another's announcement goes on from the stage that made it",
                [INSTALLS, DISPLAYS, PREFIX, BUILD, PREFIX32, SHARE32, WIN_TESTS],
                [held_for_prefix, held_for_build],
                LANES,
                ["installs", "displays", "build x64", "32-bit share"],
            ),
            (
                "a wait that held the lane before its previous stage does not join the path",
                [INSTALLS, DISPLAYS, PREFIX, BUILD, PREFIX32, stage("share", "32-bit", 160.6, 500)],
                [held_for_prefix, Wait("32-bit", "x", 10, 20, "builds", "build x64")],
                LANES,
                ["installs", "displays", "Wine prefix", "Wine prefix, 32-bit", "share"],
            ),
            (
                "a wait that found its announcement made does not join the path",
                [INSTALLS, DISPLAYS, BUILD, stage("p32", "32-bit", 10, 250.5), later_share],
                [found_built],
                LANES,
                ["installs", "displays", "p32", "32-bit share"],
            ),
            (
                "without waits the path is the last lane's own stages after the run's",
                [INSTALLS, DISPLAYS, PREFIX, stage("Windows tests", "Windows", 110, 600), BUILD],
                [],
                LANES,
                ["installs", "displays", "Wine prefix", "Windows tests"],
            ),
            (
                "a lane's first stage follows what ended last before the lane began",
                [
                    INSTALLS,
                    stage("build native", "native", 10, 50),
                    stage("build x64", "x64", 10, 80),
                    stage("quick tests", "Windows", 90.5, 30),
                ],
                [],
                {"native": 9.5, "x64": 9.5, "Windows": 90.4},
                ["installs", "build x64", "quick tests"],
            ),
            (
                "a wait whose announcement was made before the lane was ready does not join",
                [INSTALLS, DISPLAYS, BUILD, stage("p32", "32-bit", 10, 250), later_share],
                [Wait("32-bit", "built", 261.4, 261.5, "builds", "build x64")],
                LANES,
                ["installs", "displays", "p32", "32-bit share"],
            ),
            (
                "a stage that began later is never before, however close the times",
                [stage("a", "x", 10, 1), stage("b", "x", 10.5, 0.3)],
                [],
                {"x": 9},
                ["a"],
            ),
        ]
        for title, stages, waits, lanes, expected in cases:
            with self.subTest(title):
                self.assertEqual(names(critical_path(stages, waits, lanes)), expected)

    def test_the_wait_that_joined_is_kept_with_its_stage(self):
        wait = Wait("32-bit", "built", 160.5, 210.5, "builds", "build x64")
        chain = critical_path([INSTALLS, BUILD, PREFIX32, SHARE32], [wait], LANES)
        self.assertEqual([(s.name, w) for s, w in chain][-2:], [("build x64", wait), ("32-bit share", None)])

    def test_no_stages_no_path(self):
        self.assertEqual(critical_path([], [], {}), [])


if __name__ == "__main__":
    unittest.main()
