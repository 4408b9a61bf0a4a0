"""A threaded local HTTP server in the background, over TLS when given a certificate; used as a
context manager."""

import ssl
import threading
from http.server import ThreadingHTTPServer


class LocalServer:
    def __init__(self, address, port, handler, cert=None, key=None):
        self._server = ThreadingHTTPServer((address, port), handler)
        self._server.daemon_threads = True
        if cert:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            self._server.socket = context.wrap_socket(self._server.socket, server_side=True)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    @property
    def port(self):
        return self._server.server_address[1]

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
