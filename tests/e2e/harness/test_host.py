"""A local HTTPS host that serves test pages from a folder and keeps what pages post back.

Pages POST JSON to /results/<name>; a test waits for a name with wait_result(). Every request
is kept with its headers, so a test can also check what the program sent.
Standard library only.
"""

import argparse
import json
import mimetypes
import os
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from harness.local_server import LocalServer
from harness.timing import scaled


class TestHost(LocalServer):
    def __init__(self, address, port, cert, key, pages_dir):
        self.pages_dir = os.path.realpath(pages_dir)
        # The program always opens the root, so a test names the page it serves there.
        self.root_page = "index.html"
        self.results = {}
        self.requests = []
        self._changed = threading.Condition()
        host = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                host._record(self)
                path = urllib.parse.urlsplit(self.path).path
                file = host._page_file(path)
                if file is None:
                    self._answer(404, b"not found", "text/plain")
                    return
                with open(file, "rb") as f:
                    body = f.read()
                kind = mimetypes.guess_type(file)[0] or "application/octet-stream"
                self._answer(200, body, kind)

            def do_POST(self):
                host._record(self)
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                path = urllib.parse.urlsplit(self.path).path
                if not path.startswith("/results/"):
                    self._answer(404, b"not found", "text/plain")
                    return
                try:
                    value = json.loads(body.decode("utf-8"))
                except ValueError:
                    self._answer(400, b"not json", "text/plain")
                    return
                host._store(path[len("/results/"):], value)
                self._answer(204, b"", None)

            def _answer(self, status, body, kind):
                self.send_response(status)
                if kind:
                    self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

        # Without a certificate the host speaks plain http.
        super().__init__(address, port, Handler, cert, key)

    def _page_file(self, path):
        relative = urllib.parse.unquote(path).lstrip("/") or self.root_page
        file = os.path.realpath(os.path.join(self.pages_dir, relative))
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        if not file.startswith(self.pages_dir + os.sep) or not os.path.isfile(file):
            return None
        return file

    def _record(self, handler):
        with self._changed:
            self.requests.append({"method": handler.command, "path": handler.path,
                                  "headers": dict(handler.headers.items()),
                                  "time": time.monotonic()})
            self._changed.notify_all()

    def _store(self, name, value):
        with self._changed:
            self.results.setdefault(name, []).append((time.monotonic(), value))
            self._changed.notify_all()

    def clear_results(self):
        with self._changed:
            self.results.clear()

    def wait_result(self, name, timeout=15):
        """The first value posted under the name; AssertionError when none comes in time."""
        return self.wait_result_entry(name, timeout)[1]

    def wait_result_entry(self, name, timeout=15):
        """(arrival time on the monotonic clock, value) of the first value posted."""
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        with self._changed:
            while name not in self.results:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no result '{name}' within {timeout} s")
                self._changed.wait(remaining)
            return self.results[name][0]

    def wait_result_matching(self, name, predicate, what, timeout=15):
        """The first value posted under the name for which predicate() holds."""
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for _, value in self.results.get(name, []):
                    if predicate(value):
                        return value
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no result '{name}' with {what} within {timeout} s; "
                                         f"got {[v for _, v in self.results.get(name, [])]}")
                self._changed.wait(remaining)

    def requests_for(self, path):
        with self._changed:
            return [r for r in self.requests if urllib.parse.urlsplit(r["path"]).path == path]


def main():
    parser = argparse.ArgumentParser(description="Serve a folder over HTTPS until stopped.")
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--root-page", default="index.html")
    args = parser.parse_args()
    with TestHost(args.address, args.port, args.cert, args.key, args.pages) as host:
        host.root_page = args.root_page
        print(f"serving {args.pages} on https://{args.address}:{args.port}/", flush=True)
        threading.Event().wait()


if __name__ == "__main__":
    main()
