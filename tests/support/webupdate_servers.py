#!/usr/bin/env python3
"""Loopback servers for the web-update tests.

  webupdate_servers.py http ROOT [--tls CERT KEY] [--user U --password P]
  webupdate_servers.py ftp ROOT --user U --password P [--drip 1] [--nosize 1] [--sizeplus N] [--cut N]
                       [--tell150 1]

Each binds 127.0.0.1 on a free port, prints "PORT <n>" on one line and
serves until stdin closes. FTP with --drip 1 sends every file one byte each
0.3 s; with --nosize 1 it answers SIZE with 502, with --sizeplus N it answers
SIZE for f.bin with N bytes more than it has (as if the transfer were cut short),
with --cut N it aborts every file's transfer after N bytes (426); with
--tell150 1 the reply that starts a transfer tells the size too, as
"(N bytes)", the same size SIZE tells. HTTP paths (a POST is answered as a GET):
  /files/NAME          the file ROOT/NAME
  /auth/NAME           the same behind Basic authentication (401 otherwise)
  /redirect/NAME       302 to /files/NAME;  /redirect-abs/URL  302 to URL
  /slow-redirect/H/NAME  302 whose headers take 1.5 s, to /slow-redirect/H-1/NAME
                       (to /files/NAME at 0): a chain of H slow hops
  /short/NAME          announces 100 bytes more than the file holds
  /long/NAME           sends 100 bytes more than announced
  /trickle/NAME        announces the file, sends one byte each 20 ms
  /endless-headers     header lines without end
  /slow-headers        one header byte per second
  /endless-body        a body without a length that never ends
  /slow-body/NAME      announces the file, sends one byte each 3 s (slow loris)
  /drip/NAME           announces the file, sends one byte each 0.3 s
  /zeros/N             announces N bytes of zeros and sends them (a bomb)
  /held/NAME           the file, once a line "RELEASE" came on stdin: until
                       then the request gets no word (a silent server)
  /count/PATH          how many requests PATH has seen (plain number)
  /first/PATH          when the first request for PATH came (seconds since
                       the epoch, as a decimal number), or "none"
"""
import base64
import os
import sys
import threading
import time


RELEASED = threading.Event()


def serve_http(root, tls, user, password):
    import http.server
    import ssl

    counts = {}
    firsts = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def send_bytes(self, code, body, length=None, extra=()):
            self.send_response(code)
            for k, v in extra:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.end_headers()
            self.wfile.write(body)

        def file(self, name):
            path = os.path.join(root, os.path.basename(name))
            if not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def do_POST(self):
            # The body is read and dropped; the answer is the GET one.
            self.rfile.read(int(self.headers.get("Content-Length", "0") or "0"))
            self.do_GET()

        def do_GET(self):
            path = self.path
            with lock:
                counts[path] = counts.get(path, 0) + 1
                firsts.setdefault(path, time.time())
            kind, _, rest = path[1:].partition("/")
            if kind == "count":
                with lock:
                    n = counts.get("/" + rest, 0)
                return self.send_bytes(200, str(n).encode())
            if kind == "first":
                with lock:
                    t = firsts.get("/" + rest)
                return self.send_bytes(200, b"none" if t is None else ("%.3f" % t).encode())
            if kind == "endless-headers":
                self.send_response(200)
                try:
                    i = 0
                    while True:
                        self.wfile.write(b"X-Filler-%d: %s\r\n" % (i, b"a" * 200))
                        i += 1
                except OSError:
                    return
            if kind == "slow-headers":
                try:
                    for b in b"HTTP/1.1 200 OK\r\nX-Slow: " + b"a" * 1000:
                        self.wfile.write(bytes([b]))
                        self.wfile.flush()
                        time.sleep(1)
                except OSError:
                    return
            if kind == "endless-body":
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                try:
                    while True:
                        self.wfile.write(b"z" * 65536)
                except OSError:
                    return
            if kind == "slow-body":
                body = self.file(rest) or b""
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.close_connection = True
                try:
                    for b in body:
                        self.wfile.write(bytes([b]))
                        self.wfile.flush()
                        time.sleep(3)
                except OSError:
                    pass
                return
            if kind == "drip":
                body = self.file(rest) or b""
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.close_connection = True
                try:
                    for b in body:
                        self.wfile.write(bytes([b]))
                        self.wfile.flush()
                        time.sleep(0.3)
                except OSError:
                    pass
                return
            if kind == "zeros":
                n = int(rest)
                self.send_response(200)
                self.send_header("Content-Length", str(n))
                self.end_headers()
                self.close_connection = True
                try:
                    block = bytes(65536)
                    while n > 0:
                        self.wfile.write(block[:min(n, len(block))])
                        n -= len(block)
                except OSError:
                    pass
                return
            if kind == "held":
                while not RELEASED.wait(0.1):
                    pass
                body = self.file(rest)
                return self.send_bytes(404, b"not found") if body is None else self.send_bytes(200, body)
            if kind == "slow-redirect":
                # /slow-redirect/HOPS/NAME: a 302 whose headers take 1.5 s (a
                # byte each 0.25 s, within any receive time-out) to
                # /slow-redirect/HOPS-1/NAME, and at 0 to /files/NAME.
                hops, _, name = rest.partition("/")
                hops = int(hops)
                where = "/files/" + name if hops <= 0 else "/slow-redirect/%d/%s" % (hops - 1, name)
                try:
                    self.wfile.write(b"HTTP/1.1 302 Found\r\nX-Wait: ")
                    self.wfile.flush()
                    for _ in range(6):
                        time.sleep(0.25)
                        self.wfile.write(b"a")
                        self.wfile.flush()
                    self.wfile.write(("\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n" % where).encode())
                    self.wfile.flush()
                except OSError:
                    pass
                return
            if kind == "redirect":
                return self.send_bytes(302, b"", extra=[("Location", "/files/" + rest)])
            if kind == "redirect-abs":
                return self.send_bytes(302, b"", extra=[("Location", rest)])
            if kind == "auth":
                expected = "Basic " + base64.b64encode((user + ":" + password).encode("utf-8")).decode()
                if self.headers.get("Authorization") != expected:
                    return self.send_bytes(401, b"no", extra=[("WWW-Authenticate", 'Basic realm="t"')])
            body = self.file(rest)
            if body is None:
                return self.send_bytes(404, b"not found")
            if kind == "short":
                self.send_bytes(200, body, length=len(body) + 100)
                self.close_connection = True
                return
            if kind == "long":
                self.send_bytes(200, body + b"x" * 100, length=len(body))
                self.close_connection = True
                return
            if kind == "trickle":
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    for b in body:
                        self.wfile.write(bytes([b]))
                        self.wfile.flush()
                        time.sleep(0.02)
                except OSError:
                    pass
                self.close_connection = True
                return
            self.send_bytes(200, body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server, server.server_address[1], server.serve_forever


def serve_ftp(root, user, password, drip, nosize=False, sizeplus=0, cut=0, tell150=False):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    if cut:
        # A disk error on the server's side after cut bytes: the data
        # connection closes and the server answers 426.
        import errno
        import pyftpdlib.handlers as handlers
        whole = handlers.FileProducer.more

        def cutting(self):
            sent = getattr(self, "sent", 0)
            if sent >= cut:
                raise handlers._FileReadWriteError(errno.EIO, "cut short")
            data = whole(self)[:cut - sent]
            self.sent = sent + len(data)
            return data

        handlers.FileProducer.buffer_size = 1024
        handlers.FileProducer.more = cutting
    if drip:
        # Each connection has its own thread: a pause here holds only its transfer.
        import pyftpdlib.handlers as handlers
        plain = handlers.FileProducer.more

        def dripping(self):
            time.sleep(0.3)
            return plain(self)

        handlers.FileProducer.buffer_size = 1
        handlers.FileProducer.more = dripping
    from pyftpdlib.servers import ThreadedFTPServer
    import logging

    logging.basicConfig(level=logging.CRITICAL)
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    if nosize:
        # An older server: it knows no SIZE, yet sends any file it has.
        class NoSizeHandler(FTPHandler):
            def ftp_SIZE(self, path):
                self.respond("502 Command not implemented.")

        handler = NoSizeHandler
    elif sizeplus:
        class LongSizeHandler(FTPHandler):
            def ftp_SIZE(self, path):
                lie = sizeplus if os.path.basename(path) == "f.bin" else 0
                self.respond("213 %d" % (os.path.getsize(path) + lie))

        handler = LongSizeHandler
    if tell150:
        told = handler

        class TellingHandler(told):
            def ftp_RETR(self, file):
                lie = sizeplus if os.path.basename(file) == "f.bin" else 0
                self.telling = os.path.getsize(file) + lie
                return told.ftp_RETR(self, file)

            def respond(self, resp, *args, **kwargs):
                if resp[:4] in ("125 ", "150 ") and getattr(self, "telling", None) is not None:
                    resp = "%s (%d bytes)." % (resp.rstrip("."), self.telling)
                    self.telling = None
                return told.respond(self, resp, *args, **kwargs)

        handler = TellingHandler
    handler.authorizer = authorizer
    handler.use_sendfile = not drip and not cut
    handler.masquerade_address = None
    handler.passive_ports = None
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    return server, server.address[1], lambda: server.serve_forever(timeout=0.2, blocking=True)


def main():
    args = sys.argv[1:]
    kind, root = args[0], args[1]
    opts = {}
    i = 2
    while i < len(args):
        if args[i] == "--tls":
            opts["tls"] = (args[i + 1], args[i + 2])
            i += 3
        else:
            opts[args[i][2:]] = args[i + 1]
            i += 2
    if kind == "http":
        server, port, run = serve_http(root, opts.get("tls"), opts.get("user", ""), opts.get("password", ""))
    else:
        server, port, run = serve_ftp(root, opts["user"], opts["password"], opts.get("drip") == "1",
                                       opts.get("nosize") == "1", int(opts.get("sizeplus", "0")),
                                       int(opts.get("cut", "0")), opts.get("tell150") == "1")
    threading.Thread(target=run, daemon=True).start()
    print("PORT %d" % port, flush=True)
    # The test closes our stdin when it is done; "RELEASE" lets held requests go.
    for line in sys.stdin:
        if line.strip() == "RELEASE":
            RELEASED.set()
    os._exit(0)


if __name__ == "__main__":
    main()
