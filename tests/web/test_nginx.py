#!/usr/bin/python3
"""The host configuration (tools/nginx.conf) in Debian's nginx on 127.0.0.1, serving the web build:
each kind of file with its type and caching, the precompressed copies, and the security headers."""

import glob
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.request

import harness

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class NginxTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.require_page()
        if not os.path.exists(NGINX) or not os.path.exists(BROTLI):
            raise unittest.SkipTest("no nginx with its brotli module (tools/install-deps installs them)")
        cls.tmp = tempfile.mkdtemp(prefix="burrow-nginx-")
        cls.port = free_port()
        with open(os.path.join(harness.REPO, "tools", "nginx.conf")) as f:
            site = f.read()
        site = re.sub(r"(?m)^(\s*)listen .*;$", r"\g<1>listen 127.0.0.1:%d;" % cls.port, site)
        site = re.sub(r"(?m)^(\s*)root .*;$", r"\g<1>root %s;" % harness.DIST, site)
        with open(os.path.join(cls.tmp, "site.conf"), "w") as f:
            f.write(site)
        temp = " ".join("%s_temp_path %s/%s;" % (k, cls.tmp, k) for k in ("client_body", "proxy", "fastcgi",
                                                                          "uwsgi", "scgi"))
        with open(os.path.join(cls.tmp, "nginx.conf"), "w") as f:
            f.write("load_module %s;\nmaster_process off;\ndaemon off;\npid %s/nginx.pid;\nerror_log %s/error.log;\n"
                    "events {}\nhttp { access_log off; %s include %s/site.conf; }\n"
                    % (BROTLI, cls.tmp, cls.tmp, temp, cls.tmp))
        cls.log = open(os.path.join(cls.tmp, "stderr.log"), "w")
        cls.nginx = subprocess.Popen([NGINX, "-p", cls.tmp, "-c", os.path.join(cls.tmp, "nginx.conf")],
                                     stdout=cls.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", cls.port), 1).close()
                break
            except OSError:
                if cls.nginx.poll() is not None or time.monotonic() > deadline:
                    cls.tearDownClass()
                    raise AssertionError("nginx did not start: %s" % open(cls.log.name).read())
                time.sleep(0.05)  # polling for the server's socket

    @classmethod
    def tearDownClass(cls):
        if cls.nginx.poll() is None:
            cls.nginx.terminate()
            cls.nginx.wait(10)
        cls.log.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def get(self, path, encoding=None):
        request = urllib.request.Request("http://127.0.0.1:%d/%s" % (self.port, path))
        if encoding:
            request.add_header("Accept-Encoding", encoding)
        try:
            with urllib.request.urlopen(request, timeout=10) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def dist(self, pattern):
        return os.path.basename(glob.glob(os.path.join(harness.DIST, pattern))[0])

    def test_types_and_caching(self):
        immutable = "public, max-age=31536000, immutable"
        for path, kind, cache in [
            ("", "text/html", "no-cache"),
            ("index.html", "text/html", "no-cache"),
            ("sw.js", "text/javascript", "no-cache"),
            ("manifest.webmanifest", "application/manifest+json", "no-cache"),
            ("analytics.json", "application/json", "no-cache"),
            (self.dist("burrow.*.js"), "text/javascript", immutable),
            (self.dist("burrow.*.wasm"), "application/wasm", immutable),
            (self.dist("burrow.*.data"), "application/octet-stream", immutable),
            (self.dist("icon-192.*.png"), "image/png", immutable),
        ]:
            with self.subTest(path=path):
                status, headers, _ = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"].split(";")[0], kind)
                self.assertEqual(headers["Cache-Control"], cache)

    def test_precompressed_copies_are_served(self):
        wasm = self.dist("burrow.*.wasm")
        for encoding, suffix in [("br", ".br"), ("gzip", ".gz"), ("br, gzip", ".br"), (None, "")]:
            with self.subTest(encoding=encoding):
                status, headers, body = self.get(wasm, encoding)
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), encoding and suffix[1:].replace("gz", "gzip"))
                self.assertEqual(headers["Content-Type"], "application/wasm")
                with open(os.path.join(harness.DIST, wasm + suffix), "rb") as f:
                    self.assertEqual(body, f.read())

    def test_security_headers_also_on_errors(self):
        for path in ["index.html", "no-such-file"]:
            with self.subTest(path=path):
                status, headers, _ = self.get(path)
                self.assertEqual(status, 200 if path == "index.html" else 404)
                self.assertEqual(headers["Content-Security-Policy"], "frame-ancestors 'none'")
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
                self.assertEqual(headers["X-Frame-Options"], "DENY")


if __name__ == "__main__":
    unittest.main(verbosity=2)
