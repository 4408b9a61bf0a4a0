#!/usr/bin/env python3
"""A SOCKS5 proxy for the update tests: no authentication, CONNECT only.

usage: socks_server.py FOLDER

Binds 127.0.0.1 on a free port, writes the port to FOLDER/port and appends one line per
tunnel, "CONNECT host:port", to FOLDER/connections.log.
"""
import os
import socket
import socketserver
import struct
import sys
import threading


def pipe(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class Handler(socketserver.BaseRequestHandler):
    folder = ""

    def read(self, size):
        data = b""
        while len(data) < size:
            piece = self.request.recv(size - len(data))
            if not piece:
                raise ConnectionError("client went away")
            data += piece
        return data

    def handle(self):
        version, count = self.read(2)
        methods = self.read(count)
        if version != 5 or 0 not in methods:
            self.request.sendall(b"\x05\xff")
            return
        self.request.sendall(b"\x05\x00")
        _, command, _, kind = self.read(4)
        if kind == 1:
            host = socket.inet_ntoa(self.read(4))
        elif kind == 3:
            host = self.read(self.read(1)[0]).decode()
        elif kind == 4:
            host = socket.inet_ntop(socket.AF_INET6, self.read(16))
        else:
            return
        port = struct.unpack("!H", self.read(2))[0]
        with open(os.path.join(self.folder, "connections.log"), "a") as log:
            log.write(f"CONNECT {host}:{port}\n")
        if command != 1:
            self.request.sendall(b"\x05\x07\x00\x01" + bytes(6))
            return
        try:
            upstream = socket.create_connection((host, port), timeout=10)
        except OSError:
            self.request.sendall(b"\x05\x05\x00\x01" + bytes(6))
            return
        upstream.settimeout(None)
        self.request.sendall(b"\x05\x00\x00\x01" + bytes(6))
        back = threading.Thread(target=pipe, args=(upstream, self.request), daemon=True)
        back.start()
        pipe(self.request, upstream)
        back.join()
        upstream.close()


def main():
    Handler.folder = sys.argv[1]
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(os.path.join(Handler.folder, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(Handler.folder, "port.tmp"), os.path.join(Handler.folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
