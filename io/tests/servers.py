#!/usr/bin/env python3
"""Peers for the connection tests, on 127.0.0.1 at ports the system picks.

    servers.py -- COMMAND...
        Starts the servers, runs COMMAND with "@ECHO@", "@HTTP@", "@TALLY@", "@REFUSED@" and
        "@STALLED@" in its arguments replaced by the echo server's port, the HTTP server's port,
        the tally server's port, a port nobody listens on and the port of a stalled listener,
        and exits with COMMAND's status.

The stalled listener never accepts, and its backlog is full from the start: the system drops
every further SYN to it, so a connect there waits until the connecting side gives up (the
system's own connect time-out is about two minutes), as for an address that never answers.

The echo server sends back every byte it receives until the peer shuts its side down.

The tally server counts what its peers do, by the first byte a connection sends:
    H   the connection is held until the peer closes it, which counts as one close
    C   answers the closes counted so far, as a decimal line, and closes
    L   counts one more life and answers the count, as a decimal line, and closes

The HTTP server reads each request whole (head, then a body by Content-Length or chunked
coding, kept as raw bytes) and answers by the path of the request target (an absolute target,
as a proxy sees it, counts by its path too):
    /recorded         the raw bytes of the request before this one, as a 200 body
    /script/NAME      the bytes of SCRIPTS[NAME] as they stand, then the connection closes
    /held/NAME        the same bytes, then the connection stays open for the next request
    /slow/NAME        the same bytes 3 at a time, 10 ms apart (a slow server that lives), then the close
    /trickle/NAME     the same bytes one at a time, MIVO_TRICKLE_SECONDS apart (default 0.01; 1 is a
                      server on a bad line), then the close
    /status/N         N with a short text body and its Content-Length
    /weather          200 with two Set-Cookie fields and a short body, for a posted form
    /endless/NAME     ENDLESS[NAME]'s head, then its unit again and again until the peer closes
    /size/N           200 with Content-Length N and N pattern bytes (HEAD: the head only)
    /chunked/N        200 with the N pattern bytes in chunks of 1000
    /close/N          an HTTP/1.0 200 without length: N pattern bytes, then the close
    anything else     404 with an empty body
A CONNECT request is answered by SCRIPTS["connect-" + the port of its target], or with 200
("Connection established") when there is none. Pattern byte i is (i * 31 + 7) & 0xFF.
"""
import os
import socket
import subprocess
import sys
import threading
import time

SCRIPTS = {
    "no-reason": b"HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok",
    "empty-reason": b"HTTP/1.1 200 \r\nContent-Length: 2\r\n\r\nok",
    "continue": b"HTTP/1.1 100 Continue\r\nX-First: 1\r\n\r\n"
                b"HTTP/1.1 200 OK\r\nX-Second: 2\r\nContent-Length: 3\r\n\r\nabc",
    "interim": b"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nX-First: 1\r\n\r\n"
               b"HTTP/1.1 199 Misc\r\n\r\nHTTP/1.1 200 OK\r\nX-Second: 2\r\nContent-Length: 3\r\n\r\nabc",
    "blank-first": b"\r\nHTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n",
    "short-body": b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
    "chunk-extension": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                       b"3;name=value\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
    "empty-coding": b"HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n\r\n2\r\nxy\r\n0\r\n\r\n",
    "other-coding": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\nraw",
    "prefix-coding": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunk\r\n\r\n2\r\nxy\r\n0\r\n\r\n",
    "chunked-last": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: identity ,  CHUNKED \r\n\r\n"
                    b"2\r\nxy\r\n0\r\n\r\n",
    "length-and-other-coding": b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: gzip\r\n\r\nabcdef",
    "bad-terminator": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxyZZ0\r\n\r\n",
    "padded-chunk-size": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                         b"00000003\r\nabc\r\n0000000002\r\nde\r\n00000000\r\n\r\n",
    "huge-chunk-size": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000\r\nabc",
    "bad-chunk-size": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    "overflow-chunk-size": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc",
    "cut-chunked": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
    "cut-chunk": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n5\r\nde",
    "two-lengths": b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde",
    "same-lengths": b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
    "length-and-chunked": b"HTTP/1.1 200 OK\r\nContent-Length: 50\r\nTransfer-Encoding: chunked\r\n\r\n"
                          b"3\r\nabc\r\n0\r\n\r\n",
    "negative-length": b"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc",
    "word-length": b"HTTP/1.1 200 OK\r\nContent-Length: three\r\n\r\nabc",
    "headers": b"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Folded: one\r\n two\r\n"
               b"Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nExpires: 07 Nov 1994 08:49:37 +0200\r\n"
               b"X-Number: 42\r\nX-Text: forty\r\nContent-Type: text/plain\r\n"
               b"Content-Encoding: identity\r\nContent-Length: 0\r\n\r\n",
    "no-content": b"HTTP/1.1 204 No Content\r\nX-First: 1\r\n\r\n",
    "not-modified": b"HTTP/1.1 304 Not Modified\r\nContent-Length: 50\r\n\r\n",
    "not-modified-chunked": b"HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n",
    "not-http": b"HTTX/1.1 200 OK\r\n\r\n",
    "no-space": b"HTTP/1.1\r\n\r\n",
    "bad-code": b"HTTP/1.1 2x0 OK\r\n\r\n",
    "malformed-field": b"HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n",
    "empty-key": b"HTTP/1.1 200 OK\r\n: value\r\n\r\n",
    "empty": b"",
    "cut-head": b"HTTP/1.1 200 OK\r\nContent-Le",
    "cut-after-status": b"HTTP/1.1 200 OK\r\n",
    "long-line": b"HTTP/1.1 200 " + b"x" * 100000 + b"\r\n\r\n",
    "many-headers": b"HTTP/1.1 200 OK\r\n" + b"X-A: 1\r\n" * 2000 + b"\r\n",
    "long-fold": b"HTTP/1.1 200 OK\r\nX-A: 1\r\n" + b"".join(b" " + b"y" * 1000 + b"\r\n" for _ in range(10)) + b"\r\n",
    "interim-32": b"HTTP/1.1 100 Continue\r\n\r\n" * 32 + b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
    "interim-33": b"HTTP/1.1 100 Continue\r\n\r\n" * 33 + b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
    "big-head": b"HTTP/1.1 200 OK\r\n" + b"".join(b"X-%d: " % i + b"v" * 8000 + b"\r\n" for i in range(9)) + b"\r\n",
    "line-at-limit": b"HTTP/1.1 200 OK\r\nX-A: " + b"a" * 8187 + b"\r\nContent-Length: 2\r\n\r\nok",
    "line-past-limit": b"HTTP/1.1 200 OK\r\nX-A: " + b"a" * 8188 + b"\r\nContent-Length: 2\r\n\r\nok",
    "connect-407": b"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
    "connect-9": b"HTTP/1.1 200 OK\r\nX-Endless: " + b"z" * 100000,
}

# A news feed in UTF-8 (two- to four-byte characters), and the ways servers sent it.
FEED = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Nachrichten</title>\n"
        "<item><title>K\u00f6ln &amp; D\u00fcsseldorf</title><description>Regen \u2013 10\u00b0C</description></item>\n"
        "<item><title>\u6771\u4eac \u0645\u0631\u062d\u0628\u0627</title><description>\u00e9t\u00e9 \U0001f600</description></item>\n"
        "<item><title>\u20ac 5 &lt;sale&gt;</title><description>ok</description></item>\n"
        "</channel></rss>\n").encode("utf-8")


def chunked(body, size):
    return b"".join(b"%x\r\n" % len(body[i:i + size]) + body[i:i + size] + b"\r\n"
                    for i in range(0, len(body), size)) + b"0\r\n\r\n"


FEED_HEAD = b"HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml; charset=utf-8\r\n"
SCRIPTS.update({
    "feed": FEED_HEAD + b"Content-Length: %d\r\n\r\n" % len(FEED) + FEED,
    # chunks of 5 bytes: most multi-byte characters are split between two chunks
    "feed-chunked": FEED_HEAD + b"Transfer-Encoding: chunked\r\n\r\n" + chunked(FEED, 5),
    "moved": b"HTTP/1.1 301 Moved Permanently\r\nLocation: /script/feed-chunked\r\nContent-Length: 9\r\n\r\nmoved\r\n\r\n",
    "feed-long": FEED_HEAD + b"Content-Length: %d\r\n\r\n" % (len(FEED) + 100) + FEED,
    "feed-short": FEED_HEAD + b"Content-Length: 150\r\n\r\n" + FEED,
    "feed-cut": FEED_HEAD + b"Content-Length: %d\r\n\r\n" % len(FEED) + FEED[:200],
})

# What a server that never ends its head sends: a head, then a unit for ever.
ENDLESS = {
    "continue": (b"", b"HTTP/1.1 100 Continue\r\n\r\n"),
    "fields": (b"HTTP/1.1 200 OK\r\n", b"X-A: 1\r\n"),
    "long-fields": (b"HTTP/1.1 200 OK\r\n", b"X-Big: " + b"v" * 8000 + b"\r\n"),
    "line": (b"HTTP/1.1 200 OK\r\nX-A: ", b"a" * 1024),
    "returns": (b"HTTP/1.1 200 OK\r\nX-A: 1", b"\r" * 1024),
    "fold": (b"HTTP/1.1 200 OK\r\nX-A: 1\r\n", b" y\r\n"),
}

PERIOD = bytes((i * 31 + 7) & 0xFF for i in range(256))  # the pattern repeats every 256 bytes


def pattern(n):
    return (PERIOD * (n // 256 + 1))[:n]


def read_until(conn, buf, marker):
    while marker not in buf:
        data = conn.recv(65536)
        if not data:
            return buf, False
        buf += data
    return buf, True


def read_exact(conn, buf, n):
    while len(buf) < n:
        data = conn.recv(65536)
        if not data:
            return buf, False
        buf += data
    return buf, True


def read_request(conn, buf):
    """(raw request bytes, request line, headers dict, rest of the buffer) or None at the end."""
    buf, ok = read_until(conn, buf, b"\r\n\r\n")
    if not ok:
        return None
    end = buf.index(b"\r\n\r\n") + 4
    head = buf[:end].decode("latin-1")
    lines = head.split("\r\n")
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            k, v = line.split(":", 1)
            headers[k.strip().lower()] = v.strip()
    raw, rest = buf[:end], buf[end:]
    if headers.get("transfer-encoding", "").lower() == "chunked":
        while True:
            rest, ok = read_until(conn, rest, b"\r\n")
            if not ok:
                return None
            line_end = rest.index(b"\r\n") + 2
            size = int(rest[:line_end].split(b";")[0], 16)
            rest, ok = read_exact(conn, rest, line_end + size + 2)
            if not ok:
                return None
            raw += rest[:line_end + size + 2]
            rest = rest[line_end + size + 2:]
            if size == 0:
                break
    elif "content-length" in headers:
        n = int(headers["content-length"])
        rest, ok = read_exact(conn, rest, n)
        if not ok:
            return None
        raw += rest[:n]
        rest = rest[n:]
    return raw, lines[0], headers, rest


class HttpServer:
    def __init__(self):
        self.last = b""
        self.lock = threading.Lock()
        self.trickle = float(os.environ.get("MIVO_TRICKLE_SECONDS", "0.01"))

    def answer(self, conn, method, target):
        path = target
        if "://" in path:  # the absolute form a proxy gets
            rest = path.split("://", 1)[1]
            path = "/" + rest.split("/", 1)[1] if "/" in rest else "/"
        path = path.split("?", 1)[0]
        if path == "/recorded":
            with self.lock:
                body = self.last
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            return True
        if path.startswith("/script/"):
            conn.sendall(SCRIPTS[path[len("/script/"):]])
            return False
        if path.startswith("/slow/"):
            data = SCRIPTS[path[len("/slow/"):]]
            for i in range(0, len(data), 3):
                conn.sendall(data[i:i + 3])
                time.sleep(0.01)
            return False
        if path.startswith("/trickle/"):
            for byte in SCRIPTS[path[len("/trickle/"):]]:
                conn.sendall(bytes([byte]))
                time.sleep(self.trickle)
            return False
        if path.startswith("/status/"):
            code = int(path[len("/status/"):])
            body = b"error %d: see the log" % code
            conn.sendall(b"HTTP/1.1 %d Trouble\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                         % (code, len(body)) + body)
            return True
        if path == "/weather":
            body = b"city=Koeln;temp=10"
            conn.sendall(b"HTTP/1.1 200 OK\r\nSet-Cookie: session=abc123; Path=/\r\nSet-Cookie: units=metric\r\n"
                         b"Cache-Control: no-cache\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            return True
        if path.startswith("/endless/"):
            head, unit = ENDLESS[path[len("/endless/"):]]
            conn.sendall(head)
            while True:
                conn.sendall(unit)  # fails once the peer has closed
        if path.startswith("/held/"):
            conn.sendall(SCRIPTS[path[len("/held/"):]])
            return True
        for prefix in ("/size/", "/chunked/", "/close/"):
            if path.startswith(prefix):
                n = int(path[len(prefix):])
                body = pattern(n)
                if prefix == "/size/":
                    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % n)
                    if method != "HEAD":
                        conn.sendall(body)
                    return True
                if prefix == "/chunked/":
                    conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                    for i in range(0, n, 1000):
                        part = body[i:i + 1000]
                        conn.sendall(b"%x\r\n" % len(part) + part + b"\r\n")
                    conn.sendall(b"0\r\n\r\n")
                    return True
                conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + body)
                return False
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        return True

    def serve(self, conn):
        buf = b""
        try:
            while True:
                request = read_request(conn, buf)
                if request is None:
                    return
                raw, line, headers, buf = request
                parts = line.split(" ")
                method, target = parts[0], parts[1] if len(parts) > 1 else "/"
                if method == "CONNECT":
                    port = target.rsplit(":", 1)[-1]
                    conn.sendall(SCRIPTS.get("connect-" + port,
                                             b"HTTP/1.1 200 Connection established\r\n\r\n"))
                    with self.lock:
                        self.last = raw
                    continue
                if not target.endswith("/recorded"):
                    with self.lock:
                        self.last = raw
                if not self.answer(conn, method, target) or headers.get("connection") == "close":
                    return
        except OSError:
            pass
        finally:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            conn.close()


def echo(conn):
    try:
        while True:
            data = conn.recv(65536)
            if not data:
                break
            conn.sendall(data)
    except OSError:
        pass
    finally:
        conn.close()


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.closes = 0
        self.lives = 0

    def serve(self, conn):
        try:
            kind = conn.recv(1)
            if kind == b"H":
                while conn.recv(4096):
                    pass
                with self.lock:
                    self.closes += 1
            elif kind in (b"C", b"L"):
                with self.lock:
                    if kind == b"L":
                        self.lives += 1
                    answer = self.closes if kind == b"C" else self.lives
                conn.sendall(b"%d\n" % answer)
        except OSError:
            pass
        finally:
            conn.close()


def listen(handler, host="127.0.0.1"):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((host, 0))
    s.listen(128)

    def loop():
        while True:
            conn, _ = s.accept()
            threading.Thread(target=handler, args=(conn,), daemon=True).start()
    threading.Thread(target=loop, daemon=True).start()
    return s.getsockname()[1]


def stalled_port(kept):
    """The port of a listener whose backlog (of none) a connection fills; the sockets go into kept."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    s.listen(0)
    port = s.getsockname()[1]
    filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    filler.connect(("127.0.0.1", port))
    kept += [s, filler]
    return port


def outward_address():
    """An IPv4 address of this machine other than loopback (its first network interface's, as a
    route out would take), for a peer that stands for a remote server; None when it has none."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.connect(("192.0.2.1", 9))  # no packet is sent: the kernel only picks the route
        address = s.getsockname()[0]
    except OSError:
        return None
    finally:
        s.close()
    return None if address.startswith("127.") or address.startswith("0.") else address


def unused_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    args = sys.argv[1:]
    if args and args[0] == "--":
        args = args[1:]
    kept = []
    ports = {"@ECHO@": listen(echo), "@HTTP@": listen(HttpServer().serve), "@TALLY@": listen(Tally().serve),
             "@REFUSED@": unused_port(), "@STALLED@": stalled_port(kept)}
    command = []
    for a in args:
        for k, v in ports.items():
            a = a.replace(k, str(v))
        command.append(a)
    sys.exit(subprocess.run(command).returncode)


if __name__ == "__main__":
    main()
