#!/usr/bin/python3
"""Every scripted whole-game run of tests/scripts/ in the browser, each in an empty profile, ends as
the same run of the desktop program does: the same exit code and the same failed expects. One test
a script; the runs go two at a time in one Chromium."""

import concurrent.futures
import glob
import os
import re
import tempfile
import unittest

import cdp
import harness

EXPECT_LINE = re.compile(r"^\S+:(\d+: expected .*)$", re.M)
SCRIPTS = sorted(glob.glob(os.path.join(harness.SCRIPTS, "*.script")))


class ScriptsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.require_page()
        cls.dir = harness.out_dir("scripts")
        cls.server = harness.serve_game()
        cls.browser = cdp.Browser()
        cls.pool = concurrent.futures.ThreadPoolExecutor(2)
        cls.runs = {s: (cls.pool.submit(cls.desktop, s), cls.pool.submit(cls.in_browser, s)) for s in SCRIPTS}

    @classmethod
    def tearDownClass(cls):
        cls.pool.shutdown(wait=True, cancel_futures=True)
        cls.browser.close()
        cls.server.stop()

    @classmethod
    def desktop(cls, script):
        with tempfile.TemporaryDirectory() as data:
            return harness.run_desktop(script, data)

    @classmethod
    def in_browser(cls, script):
        name = os.path.basename(script)
        context = cls.browser.new_context()
        page = cls.browser.new_page(cdp.DESKTOP, context=context)
        try:
            page.goto(harness.page_url(cls.server, headless=True, fresh=True, script="s/" + name))
            code = page.wait_exit(timeout=600)
        finally:
            with open(os.path.join(cls.dir, name + ".console.txt"), "w") as f:
                f.write(page.console_text() + "\n")
            cls.browser.send("Target.disposeBrowserContext", browserContextId=context)
        return code, page.console_text()

    def check(self, script):
        desktop, web = self.runs[script]
        want_code, want_out = desktop.result()
        code, out = web.result()
        # a failed expect names the script by the path it was given: compare from the line number on
        self.assertEqual((code, EXPECT_LINE.findall(out)), (want_code, EXPECT_LINE.findall(want_out)),
                         "browser exit %s, desktop exit %s; console in %s" % (code, want_code, self.dir))


def _add(script):
    stem = os.path.splitext(os.path.basename(script))[0]
    setattr(ScriptsTest, "test_" + stem, lambda self: self.check(script))


for _script in SCRIPTS:
    _add(_script)


class ScriptListTest(unittest.TestCase):
    def test_there_are_scripts(self):
        self.assertTrue(SCRIPTS, "no scripts in %s" % harness.SCRIPTS)


if __name__ == "__main__":
    unittest.main(verbosity=2)
