#!/usr/bin/python3
"""The throttled start-up figures (tests/web/startup.py) come out whole: every mark of a first and a
warm visit, in order, and the warm visit's files from the cache. A benchmark's output checked for
its form, never for its times (bench/web-figures prints the same beside the sizes)."""

import unittest

import harness
import startup


class StartupFiguresTest(harness.PageTest):
    BROWSER = False

    def test_figures_print(self):
        figures = startup.measure(self.server)
        for row in startup.table(figures):
            print("startup: " + row, flush=True)
        order = ["burrow-compiled", "burrow-data-folder", "burrow-main", "burrow-started", "burrow-first-frame", "tap"]
        for visit in ("first", "warm"):
            with self.subTest(visit=visit):
                times = [figures[visit][k] for k in order]
                self.assertEqual(times, sorted(times), figures[visit])
                self.assertGreater(figures[visit]["download"], 0)
        self.assertGreater(figures["first"]["bytes"], 100000)
        self.assertLess(figures["warm"]["bytes"], 10000, "the warm visit fetched the game again")


if __name__ == "__main__":
    unittest.main(verbosity=2)
