#!/usr/bin/python3
"""No link can turn the page: an option that names a file takes only a path below the page on its
own origin, the collector comes from the analytics.json served beside the page and never from its
address, and the page's Content-Security-Policy lets it reach its own origin only."""

import unittest

import cdp
import harness


class LinksTest(harness.PageTest):
    OUT = "links"

    def visit(self, query):
        page = self.browser.new_page(cdp.DESKTOP, context=self.browser.new_context())
        self.server.set_collector(None)
        page.goto(self.server.url + "index.html?headless&fresh&" + query)
        return page

    def test_options_that_leave_the_page_are_refused(self):
        collector = harness.Collector()
        try:
            cases = [
                ("script", "https://example.invalid/take.script"),
                ("script", "data:text/plain,click%20Canvas"),
                ("script", "//127.0.0.1:1/take.script"),
                ("script", "../w/analytics.script"),
                ("script", "w/../../w/analytics.script"),
                ("script", "%252e%252e/w/analytics.script"),
                ("script", "\\\\example.invalid\\take.script"),
                ("scene", "/data/planted.json"),
                ("scene", "../data/planted.json"),
                ("content", "/"),
                ("data-dir", "/page"),
                ("screenshot", "../shot.png"),
                ("analytics", "http:" + collector.url),
            ]
            for key, value in cases:
                with self.subTest(key=key, value=value):
                    page = self.visit("%s=%s" % (key, value.replace("&", "%26")))
                    self.assertEqual(page.wait_exit(120), 2, page.console_text())
                    self.assertIn("burrow: --%s " % key, page.console_text())
            self.assertEqual(collector.requests, [])
        finally:
            collector.stop()

    def test_the_page_reaches_no_other_origin(self):
        collector = harness.Collector()
        try:
            page = self.visit("frames=1")
            self.assertEqual(page.wait_exit(120), 0, page.console_text())
            posted = page.eval("fetch(%r, {method: 'POST', body: 'x'}).then(() => 'sent', () => 'blocked')"
                               % collector.url)
            self.assertEqual(posted, "blocked")
            page.wait_console(lambda text: "policy blocked " + collector.url in text, what="the policy's line")
            self.assertEqual(collector.requests, [])
            # The canvas keeps its own right click without inline code, which the policy would stop.
            self.assertTrue(page.eval("(() => { const e = new MouseEvent('contextmenu', {cancelable: true}); "
                                      "document.getElementById('canvas').dispatchEvent(e); "
                                      "return e.defaultPrevented; })()"))
            self.assertEqual(page.console_text().count("policy blocked"), 1, page.console_text())
        finally:
            collector.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
