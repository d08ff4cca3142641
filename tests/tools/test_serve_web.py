#!/usr/bin/python3
"""tools/serve-web serves its folders and nothing else: no file through a link out of them, every
answer forbids framing and type sniffing, and a client that says nothing is dropped."""

import http.client
import importlib.machinery
import importlib.util
import os
import socket
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(REPO, "tools", "serve-web"))
serve_web = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", _loader))
_loader.exec_module(serve_web)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class ServeWebTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.TemporaryDirectory()
        top = self.top.name
        page, scripts, outside = (os.path.join(top, d) for d in ("page", "scripts", "outside"))
        write(os.path.join(page, "index.html"), "<p>page</p>")
        write(os.path.join(page, "kept", "a.txt"), "a")
        write(os.path.join(scripts, "menu.script"), "frames 1\n")
        write(os.path.join(outside, "secret.txt"), "secret")
        os.symlink(outside, os.path.join(page, "out"))
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(scripts, "secret.script"))
        os.symlink(os.path.join(page, "kept"), os.path.join(page, "also"))  # a link that stays inside
        self.server = serve_web.Server(page, [("/s/", scripts)], timeout=1).start()
        self.port = self.server.httpd.server_address[1]

    def tearDown(self):
        self.server.stop()
        self.top.cleanup()

    def get(self, path):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("GET", path)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_only_files_inside_the_folders_are_served(self):
        for path, status in (("/index.html", 200), ("/also/a.txt", 200), ("/s/menu.script", 200),
                             ("/out/secret.txt", 404), ("/s/secret.script", 404), ("/%2e%2e/outside/secret.txt", 404)):
            r, body = self.get(path)
            self.assertEqual(r.status, status, path)
            self.assertNotIn(b"secret", body, path)

    def test_every_answer_forbids_framing_and_sniffing(self):
        for path in ("/index.html", "/none"):
            r, _ = self.get(path)
            self.assertEqual(r.getheader("X-Content-Type-Options"), "nosniff", path)
            self.assertEqual(r.getheader("Content-Security-Policy"), "frame-ancestors 'none'", path)

    def test_a_silent_client_is_dropped(self):
        for said in (b"", b"GET /index.html HTTP/1.1\r\n"):
            with socket.create_connection(("127.0.0.1", self.port), timeout=20) as s:
                s.sendall(said)
                self.assertEqual(s.recv(100), b"", "the server closes the connection")


if __name__ == "__main__":
    unittest.main(verbosity=2)
