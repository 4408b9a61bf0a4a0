#!/usr/bin/env python3
"""Release feed and download server for the update tests.

usage: feed_server.py FOLDER [--tls CERT KEY]

Binds 127.0.0.1 on a free port and writes the port to FOLDER/port. Every request reads
FOLDER/routes.json afresh: {"/path": {"status": 200, "body": "text" | "file": "/path",
"type": "application/json", "stall": true}}; unknown paths answer 404. Each request is
appended to FOLDER/requests.jsonl as {"path", "accept", "user_agent"}.
"""
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = ""
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        with Handler.lock:
            with open(os.path.join(self.folder, "requests.jsonl"), "a") as log:
                log.write(json.dumps({"path": self.path,
                                      "accept": self.headers.get("Accept"),
                                      "user_agent": self.headers.get("User-Agent")}) + "\n")
        with open(os.path.join(self.folder, "routes.json")) as f:
            routes = json.load(f)
        route = routes.get(self.path)
        if route is None:
            route = {"status": 404, "body": "not found", "type": "text/plain"}
        if route.get("stall"):
            # Accepts the request and then says nothing until the client gives up.
            time.sleep(3600)
            return
        if "file" in route:
            with open(route["file"], "rb") as f:
                body = f.read()
        else:
            body = route.get("body", "").encode()
        status = route.get("status", 200)
        self.send_response(status)
        if status != 204:
            self.send_header("Content-Type", route.get("type", "application/octet-stream"))
            if route.get("chunked"):
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status == 204:
            return
        if route.get("chunked"):
            for start in range(0, len(body), 1000):
                piece = body[start:start + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.wfile.write(body)


def main():
    folder = sys.argv[1]
    Handler.folder = folder
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 2 and sys.argv[2] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
