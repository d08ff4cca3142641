#!/usr/bin/python3
"""Every scripted whole-game run of tests/scripts/ in the browser, each in an empty profile,
ends as the same run of the desktop program does: the same exit code and the same failed expects."""

import concurrent.futures
import glob
import os
import re
import tempfile
import unittest

import cdp
import harness

EXPECT_LINE = re.compile(r"^\S+:\d+: expected .*$", re.M)


class ScriptsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.require_page()
        cls.dir = harness.out_dir("scripts")
        cls.server = harness.serve_game()
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def desktop(self, script):
        with tempfile.TemporaryDirectory() as data:
            return harness.run_desktop(script, data)

    def browser_run(self, name):
        context = self.browser.new_context()
        page = self.browser.new_page(cdp.DESKTOP, context=context)
        page.goto(harness.page_url(self.server, headless=True, fresh=True, script="s/" + name))
        try:
            code = page.wait_exit(timeout=600)
        finally:
            with open(os.path.join(self.dir, name + ".console.txt"), "w") as f:
                f.write(page.console_text() + "\n")
            self.browser.send("Target.disposeBrowserContext", browserContextId=context)
        return code, page.console_text()

    def test_every_script_ends_as_on_the_desktop(self):
        scripts = sorted(glob.glob(os.path.join(harness.SCRIPTS, "*.script")))
        self.assertTrue(scripts)
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            desktop = {s: pool.submit(self.desktop, s) for s in scripts}
            web = {s: pool.submit(self.browser_run, os.path.basename(s)) for s in scripts}
            for s in scripts:
                name = os.path.basename(s)
                with self.subTest(script=name):
                    want_code, want_out = desktop[s].result()
                    code, out = web[s].result()
                    # the failed expects name the script by the path it was given: compare from the line number on
                    strip = lambda text: [l.split(":", 1)[1] if ":" in l else l for l in EXPECT_LINE.findall(text)]
                    self.assertEqual((code, strip(out)), (want_code, strip(want_out)),
                                     "%s: browser exit %s, desktop exit %s" % (name, code, want_code))


if __name__ == "__main__":
    unittest.main(verbosity=2)
