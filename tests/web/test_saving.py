#!/usr/bin/python3
"""The data folder reaches IndexedDB when a phone takes the page away: hiding or leaving the page
starts a save at once (a closed tab has no second left to wait), saves never overlap (a page both
hidden and left asks twice; two at once would write an old folder over a newer one), and a file
written while a save runs is saved by a later one rather than lost."""

import unittest

import cdp
import harness

# Counts the page's saves of the data folder as they start and end; on the first start it
# writes a file into the folder, as the game may at any time.
WATCH_SAVES = """(() => {
  const FS = Module.FS, saves = window.saves = {started: 0, ended: 0, running: 0, most: 0};
  const syncfs = FS.syncfs;
  FS.syncfs = function (populate, done) {
    if (populate) return syncfs.apply(FS, arguments);
    saves.started++;
    saves.most = Math.max(saves.most, ++saves.running);
    const result = syncfs.call(FS, populate, err => { saves.running--; saves.ended++; done(err); });
    // after the save has listed the folder's files
    if (saves.started === 1) FS.writeFile('/data/during-save', 'written while saving');
    return result;
  };
  return true;
})()"""

# What IndexedDB holds for a path of the data folder: its length, or -1 when it is not there.
STORED = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(%s);
    get.onsuccess = () => { open.result.close(); resolve(get.result ? get.result.contents.length : -1); };
    get.onerror = () => reject(get.error);
  };
})"""

HIDE = """Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
document.dispatchEvent(new Event('visibilitychange'));
delete document.visibilityState;"""


class SavingTest(harness.PageTest):

    def test_hiding_or_leaving_saves_at_once_one_save_at_a_time(self):
        for name, leave in [("hidden", HIDE), ("pagehide", "window.dispatchEvent(new Event('pagehide'));"),
                            ("hidden then pagehide", HIDE + "window.dispatchEvent(new Event('pagehide'));")]:
            with self.subTest(name):
                page = self.browser.new_page(cdp.PHONE, context=self.browser.new_context())
                page.goto(harness.page_url(self.server, fresh=True))
                page.wait_for("window.burrowReady", 120, "the menu's first frame")
                page.eval(WATCH_SAVES)
                # The page goes while no save runs: the save starts there and then, before any timer.
                started = page.wait_for("window.burrowSaving() ? null : (() => { const before = window.saves.started; "
                                        "%s return {n: window.saves.started - before}; })()" % leave,
                                        30, "a moment with no save running")["n"]
                self.assertGreaterEqual(started, 1, "the save waited instead of starting when the page went")
                page.wait_for("window.saves.ended >= 2 && window.saves.running === 0", 30,
                              "a save after the one the page's leaving started")
                self.assertEqual(page.eval("window.saves.most"), 1, "two saves ran at the same time")
                self.assertEqual(page.eval(STORED % "'/data/during-save'"), len("written while saving"),
                                 "the file written during a save never reached IndexedDB")
                self.assertEqual([t for lvl, t in page.console if lvl == "exception"], [])
                self.browser.send("Target.closeTarget", targetId=page.target)


if __name__ == "__main__":
    unittest.main(verbosity=2)
