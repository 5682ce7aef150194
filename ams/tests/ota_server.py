#!/usr/bin/env python3
"""An over-the-air server for the installer's tests, in the test's own process: it serves
descriptors and archives by path with the status code, headers and body a test chooses, answers
a sequence of replies for one path (a 503 with Retry-After, then the file), asks for Basic
authentication, redirects, and records every request, the status reports POSTed to it among
them. The HTTP reading and the listener are io/tests/servers.py's."""
import base64
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "io", "tests"))
import servers  # noqa: E402


class Reply:
    """One answer: status line code, headers (a list of pairs, in order) and body; interim codes
    (1xx) are sent before it, each as a head of its own. A silent reply sends nothing and holds
    the connection until the server is released; a fed one sends its head and then leaves the
    connection to feed(conn), a hostile body (one that never ends, or trickles). A late one is
sent after `late` seconds, as a loaded server's would be."""

    def __init__(self, code=200, body=b"", headers=(), reason="OK", length=True, close=False, interim=(),
                 silent=False, feed=None, late=0):
        self.feed = feed
        self.late = late
        self.close = close
        self.interim = interim
        self.silent = silent
        self.code = code
        self.body = body
        self.headers = list(headers)
        self.reason = reason
        self.length = length

    def encode(self):
        head = "".join("HTTP/1.1 %d Interim\r\nX-Interim: %d\r\n\r\n" % (c, c) for c in self.interim)
        head += "HTTP/1.1 %d %s\r\n" % (self.code, self.reason)
        for k, v in self.headers:
            head += "%s: %s\r\n" % (k, v)
        if self.length and not any(k.lower() == "content-length" for k, _ in self.headers):
            head += "Content-Length: %d\r\n" % len(self.body)
        return (head + "\r\n").encode("latin-1") + self.body


class Request:
    def __init__(self, method, path, headers, body, when):
        self.method = method
        self.path = path
        self.headers = headers
        self.body = body
        self.when = when


class OtaServer:
    """Routes: path -> list of Reply (the last one repeats) or a function(Request) -> Reply.
    POSTs to /notify/... are recorded as reports and answered 200 (with hold_posts, never)."""

    def __init__(self, host="127.0.0.1"):
        self.routes = {}
        self.requests = []
        self.drop_posts = 0
        self.hold_posts = False
        self.released = threading.Event()
        self.lock = threading.Lock()
        self.port = servers.listen(self.serve, host)
        self.base = "http://%s:%d" % (host, self.port)

    def url(self, path):
        return self.base + path

    def route(self, path, *replies):
        with self.lock:
            self.routes[path] = list(replies)

    def file(self, path, body, content_type, headers=(), late=0):
        self.route(path, Reply(200, body, [("Content-Type", content_type)] + list(headers), late=late))

    def protect(self, path, user, password, body, content_type, challenge='Basic realm="mivo"'):
        """The path answers 401 (with challenge, None for no header) until the credentials come."""
        token = "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode("latin-1")).decode("ascii")

        def answer(request):
            if request.headers.get("authorization") == token:
                return Reply(200, body, [("Content-Type", content_type)])
            return Reply(401, b"", [("WWW-Authenticate", challenge)] if challenge else [], "Unauthorized")
        with self.lock:
            self.routes[path] = answer

    def reports(self):
        with self.lock:
            return [(r.path, r.body.decode("latin-1")) for r in self.requests if r.method == "POST"]

    def gets(self):
        with self.lock:
            return [r.path for r in self.requests if r.method == "GET"]

    def reset(self):
        with self.lock:
            self.routes = {}
            self.requests = []
            self.drop_posts = 0
            self.hold_posts = False

    def answer(self, request):
        if request.method == "POST":
            return Reply(silent=self.hold_posts)
        with self.lock:
            route = self.routes.get(request.path)
            if route is None:
                return Reply(404, b"", reason="Not Found")
            if callable(route):
                return route(request)
            return route.pop(0) if len(route) > 1 else route[0]

    def serve(self, conn):
        buf = b""
        try:
            while True:
                got = servers.read_request(conn, buf)
                if got is None:
                    return
                raw, line, headers, buf = got
                parts = line.split(" ")
                head_end = raw.index(b"\r\n\r\n") + 4
                request = Request(parts[0], parts[1] if len(parts) > 1 else "/", headers, raw[head_end:], time.time())
                with self.lock:
                    if request.method == "POST" and self.drop_posts > 0:
                        self.drop_posts -= 1  # the report is not taken: no answer at all
                        return
                    self.requests.append(request)
                reply = self.answer(request)
                if reply.silent:
                    self.released.wait(600)
                    return
                time.sleep(reply.late)
                conn.sendall(reply.encode())
                if reply.feed is not None:
                    reply.feed(conn)
                    return
                if reply.close or headers.get("connection", "").lower() == "close":
                    return
        except OSError:
            pass
        finally:
            conn.close()
