#!/usr/bin/python3
"""The page a phone keeps: its manifest and icons, a second visit with the server stopped, a new
version taken at the next visit or the next return to the menu (a run under way keeps its own),
progress written while the game's files come from the cache, storage the browser will not give, and
what only iOS sees: the home-screen hint and the tap that starts the sound."""

import json
import os
import re
import shutil
import tempfile
import unittest

import cdp
import harness

CACHED = ("navigator.serviceWorker.ready.then(r => r.active && caches.has('burrow-' + window.burrowVersion))"
          ".then(ok => ok === true)")


def serve(root, port=0, scripts=True):
    mounts = [("/w/", harness.WEB_SCRIPTS)] if scripts else []
    return harness.serve_web.Server(root, mounts, port).start()


class OfflineTest(unittest.TestCase):
    """Each test serves a folder of its own on a port of its own (stopping it is the point)."""

    @classmethod
    def setUpClass(cls):
        harness.require_page()
        cls.dir = harness.out_dir("offline")

    def setUp(self):
        self.browser = cdp.Browser()
        self.servers = []

    def tearDown(self):
        self.browser.close()
        for s in self.servers:
            s.stop()

    def start(self, root, port=0, scripts=True):
        server = serve(root, port, scripts)
        self.servers.append(server)
        return server

    def stop(self, server):
        server.stop()
        self.servers.remove(server)

    def visit(self, url, viewport=cdp.PHONE):
        page = self.browser.new_page(viewport)
        page.goto(url)
        return page

    def first_visit(self, server, **options):
        page = self.visit(harness.page_url(server, **options))
        page.wait_for("window.burrowReady", 120, "the first frame")
        page.wait_for(CACHED, 120, "the game kept by the service worker")
        return page

    def test_manifest_is_valid_and_its_icons_load(self):
        server = self.start(harness.DIST)
        page = self.first_visit(server)
        got = page.send("Page.getAppManifest")
        self.assertEqual(got.get("errors"), [], got)
        manifest = json.loads(got["data"])
        for key in ("name", "short_name", "start_url", "orientation", "theme_color", "background_color"):
            self.assertTrue(manifest.get(key), key)
        self.assertIn(manifest["display"], ("standalone", "fullscreen"))
        icons = manifest["icons"] + [{"src": page.eval("document.querySelector('link[rel=apple-touch-icon]')"
                                                         ".getAttribute('href')"), "sizes": "180x180"}]
        self.assertTrue({"192x192", "512x512"} <= {i["sizes"] for i in icons})
        for icon in icons:
            with self.subTest(icon=icon["src"]):
                size = page.eval("new Promise(r => { const i = new Image(); i.onload = () => r(i.naturalWidth + 'x' + "
                                 "i.naturalHeight); i.onerror = () => r('no picture'); i.src = %s; })"
                                 % json.dumps(icon["src"]))
                self.assertEqual(size, icon["sizes"])
        # the first start asks to keep its storage and logs the answer (headless Chromium refuses)
        page.wait_console(lambda t: t.startswith("burrow: persistent storage "), 30, "the persistence answer")

    def test_opens_and_runs_with_the_server_stopped(self):
        server = self.start(harness.DIST)
        self.first_visit(server)
        self.stop(server)
        page = self.visit(harness.page_url(server, headless=True, frames=30))
        self.assertEqual(page.wait_exit(), 0, page.console_text())

    def test_progress_written_offline_is_kept(self):
        server = self.start(harness.DIST)
        self.first_visit(server)
        self.stop(server)
        # the game's own files gone from the host; only the scripts that drive it are still served
        with tempfile.TemporaryDirectory() as empty:
            offline = self.start(empty, server.httpd.server_address[1])
            for script in ("reload_write", "reload_read"):
                page = self.visit(harness.page_url(offline, headless=True, script="w/%s.script" % script))
                self.assertEqual(page.wait_exit(), 0, page.console_text())

    def new_version_on_the_host(self, tmp):
        """The site's first visit kept in the cache, then the host serving a new version in its place
        (the same files under another version); gives the server and the two versions."""
        site, new = os.path.join(tmp, "site"), os.path.join(tmp, "new")
        shutil.copytree(harness.DIST, site)
        shutil.copytree(harness.DIST, new)
        with open(os.path.join(site, "sw.js")) as f:
            version = re.search(r"var version = '([0-9a-f]+)'", f.read()).group(1)
        other = version[::-1]
        for name in ("index.html", "sw.js"):
            path = os.path.join(new, name)
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace(version, other))
            for copy in (path + ".br", path + ".gz"):
                os.remove(copy)  # the old version's, which a host would send instead
        server = self.start(site)
        self.first_visit(server)
        os.rename(site, os.path.join(tmp, "old"))
        os.rename(new, site)
        return server, version, other

    def run_meets_new_version(self, server, version, other, **options):
        """A run of the cached version under way while the new one is fetched and activated."""
        running = self.visit(harness.page_url(server, ads="off", **options))
        harness.require_hooks(running)
        self.assertEqual(running.eval("window.burrowVersion"), version, "the cached version opens first")
        running.eval("window.stillTheSameDocument = true")
        running.wait_for("caches.has('burrow-%s')" % other, 120, "the new version fetched in the background")
        running.wait_for("navigator.serviceWorker.getRegistration().then(r => !r.installing && !r.waiting)", 60,
                         "the new version's worker active")
        running.wait_console(lambda t: t.startswith("burrow: version %s is ready" % other), 60, "the page told")
        # the run goes on with the files it started with
        harness.game_frames(running, 10)
        self.assertEqual(harness.query(running, "scene.index"), str(options["scene"]))
        self.assertTrue(running.eval("window.stillTheSameDocument === true"))
        self.assertEqual(running.eval("window.burrowVersion"), version)
        return running

    def test_a_new_version_is_taken_at_the_next_visit_not_mid_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            server, version, other = self.new_version_on_the_host(tmp)
            self.run_meets_new_version(server, version, other, scene=1)
            page = self.visit(harness.page_url(server, headless=True, frames=30))
            self.assertEqual(page.wait_exit(), 0, page.console_text())
            self.assertEqual(page.eval("window.burrowVersion"), other)
            page.wait_for("caches.keys().then(k => k.join() === 'burrow-%s')" % other, 60, "the old version dropped")

    def test_a_new_version_is_taken_at_the_return_to_the_menu(self):
        with tempfile.TemporaryDirectory() as tmp:
            server, version, other = self.new_version_on_the_host(tmp)
            running = self.run_meets_new_version(server, version, other, scene=3)
            # written just now: the page saves the data folder before it opens the new version
            running.eval("Module.FS.writeFile('/data/kept-across', 'yes')")
            x, y = harness.rect_centre(running, "Canvas/ButtonMenu")
            running.fingers([(x, y, 0)])
            harness.game_frames(running, 2)
            running.fingers([])  # the menu loads, and the page opens the new version
            running.wait_for("window.burrowVersion === %r && window.burrowReady" % other, 120, "the new version")
            self.assertFalse(running.eval("window.stillTheSameDocument === true"))
            self.assertEqual(harness.query(running, "scene.index"), "0")
            self.assertEqual(running.eval("Module.FS.readFile('/data/kept-across', { encoding: 'utf8' })"), "yes")


class NoStorageTest(harness.PageTest):
    """A browser that gives the page no IndexedDB (a private window): the game plays on, and the
    page says once that progress is not being saved."""

    OUT = "no-storage"

    def test_plays_on_and_says_so(self):
        page = self.browser.new_page(cdp.PHONE, context=self.browser.new_context())
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="Object.defineProperty(window, 'indexedDB', { value: undefined });")
        page.goto(harness.page_url(self.server, headless=True, frames=30))
        self.assertEqual(page.wait_exit(), 0, page.console_text())
        text = page.eval("(n => n && n.textContent)(document.getElementById('storage-notice'))")
        self.assertIn("not being saved", text or "")
        self.assertEqual(page.console_text().count("Progress is not being saved"), 1, page.console_text())


STORED_PAGE_FACTS = """new Promise(done => {
  const open = indexedDB.open('/data');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    try {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/page.json');
      get.onsuccess = () => done(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null);
      get.onerror = () => done(null);
    } catch (e) { done(null); }
  };
})"""

IPHONE_SAFARI = ("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                 "Version/17.0 Mobile/15E148 Safari/604.1")


class PhoneVisitTest(harness.PageTest):
    def visit(self, context, agent):
        page = self.browser.new_page(cdp.PHONE, context=context)
        if agent:
            page.send("Emulation.setUserAgentOverride", userAgent=agent)
        page.goto(harness.page_url(self.server))
        page.wait_for("window.burrowReady", 120, "the first frame")
        harness.browser_frames(page, 2)
        return page


class HomeScreenHintTest(PhoneVisitTest):
    """On iOS Safari the menu says how to put the game on the home screen, once: the next visit, on
    the same storage, says nothing. Other browsers never see it."""

    OUT = "home-screen-hint"
    HINT = "(n => n && n.textContent)(document.getElementById('home-screen-hint'))"

    def test_shown_once_and_only_on_ios_safari(self):
        context = self.browser.new_context()
        page = self.visit(context, IPHONE_SAFARI)
        self.assertIn("Home Screen", page.eval(self.HINT) or "")
        # the page's note of it reaches IndexedDB within a second of the change
        page.wait_for(STORED_PAGE_FACTS + ".then(f => !!(f && f.homeScreenHint))", 30, "the hint's note stored")
        self.browser.send("Target.closeTarget", targetId=page.target)
        self.assertIsNone(self.visit(context, IPHONE_SAFARI).eval(self.HINT))
        self.assertIsNone(self.visit(self.browser.new_context(), None).eval(self.HINT))


class TapToStartTest(PhoneVisitTest):
    """On iOS the drawn menu waits behind one screen whose tap starts the sound; elsewhere none."""

    OUT = "tap-to-start"
    SCREEN = "!!document.getElementById('tap-to-start')"

    def test_one_tap_starts_the_sound(self):
        page = self.visit(self.browser.new_context(), IPHONE_SAFARI)
        self.assertTrue(page.eval(self.SCREEN))
        # as iOS holds it before a tap (headless Chromium lets a page sound at once)
        page.eval("Module.SDL2.audioContext.suspend().then(() => true)")
        page.fingers([(195, 300, 0)])
        page.fingers([])
        page.wait_for("!" + self.SCREEN, 30, "the screen gone at the tap")
        self.assertEqual(page.eval("Module.SDL2.audioContext.state"), "running")
        self.assertFalse(self.visit(self.browser.new_context(), None).eval(self.SCREEN))


if __name__ == "__main__":
    unittest.main(verbosity=2)
