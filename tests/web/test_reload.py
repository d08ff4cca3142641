#!/usr/bin/python3
"""Progress kept across visits: a value written to the store and a changed setting are there
after a reload of the page, and after the browser is closed and opened again on the same
profile; an empty profile has neither (so the reads do not pass on defaults)."""

import os
import unittest

import cdp
import harness


class ReloadTest(harness.PageTest):
    OUT = 'reload'
    BROWSER = False

    def url(self, script):
        return harness.page_url(self.server, headless=True, script="w/%s.script" % script)

    def test_store_and_settings_survive_reload_and_restart(self):
        profile = os.path.join(self.dir, "profile")
        with cdp.Browser(profile) as browser:
            page = browser.new_page(cdp.PHONE)
            page.goto(self.url("reload_write"))
            self.assertEqual(page.wait_exit(), 0, page.console_text())
            # the same tab loads the page again, then reloads it: each a new start of the game
            page.goto(self.url("reload_read"))
            self.assertEqual(page.wait_exit(), 0, page.console_text())
            page.reload()
            self.assertEqual(page.wait_exit(), 0, page.console_text())
            empty = browser.new_page(cdp.PHONE, context=browser.new_context())
            empty.goto(self.url("reload_read"))
            self.assertEqual(empty.wait_exit(), 1, "an empty profile must not pass the reads")
            self.assertIn('got absent', empty.console_text())
        # "burrow: exit" comes after IndexedDB holds the data: the browser closes at once
        with cdp.Browser(profile) as browser:
            page = browser.new_page(cdp.PHONE)
            page.goto(self.url("reload_read"))
            self.assertEqual(page.wait_exit(), 0, page.console_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
