#!/usr/bin/env python3
"""The secure connections against real peers. Makes a test CA and server certificates with
OpenSSL (SHA-1 signatures, 1024- and 2048-bit keys), starts gnutls-serv for TLS 1.0 with RC4
(https pages and an echo server) and an OpenSSL s_server that shares no suite with the client,
runs tls/Tls.java on the VM over a device root whose root store holds the CA, and holds the
program's lines and the servers' logs against the expectations below.

    tls_check.py [--emulator E] [--timeout S] -- VM_COMMAND...
"""
import argparse
import os
import random
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "security", "tests"))
import vmrun  # noqa: E402
from ssl_ref import FakeServer, rsa_private  # noqa: E402

REGISTRY_FILE = os.path.join("Registry", "SOFTWARE", "Apps", "Brolland Java", "Properties.reg")
GNUTLS_PRIORITY = ("NONE:+VERS-TLS1.0:+ARCFOUR-128:+SHA1:+MD5:+RSA:+COMP-NULL:+SIGN-ALL:"
                   "%UNSAFE_RENEGOTIATION:%VERIFY_ALLOW_SIGN_WITH_SHA1")


def send_buffer_limit():
    try:
        with open("/proc/sys/net/ipv4/tcp_wmem") as f:
            return int(f.read().split()[2])
    except (OSError, ValueError, IndexError):
        return 4 << 20


# More than a socket can hold unsent: the client's writer must get stuck before it is done.
STALL_BYTES = (send_buffer_limit() // 1000 + 1000) * 1000
# The certificate list of the longest chain a server sends.
CHAIN_LENGTH = 100


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(d):
    """ca (trusted), s1024 and s2048 (CN localhost), wrongname (SAN other.example), untrusted (own CA)."""
    j = lambda name: os.path.join(d, name)  # noqa: E731
    with open(j("ca.ext"), "w") as f:
        f.write("basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha1", "-days", "30", "-subj", "/CN=Mivo Test CA",
            "-keyout", j("ca.key"), "-out", j("ca.pem"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha1", "-days", "30", "-subj", "/CN=Other CA",
            "-keyout", j("other.key"), "-out", j("other.pem"))
    servers = [("s1024", 1024, "ca", None), ("s2048", 2048, "ca", "DNS:localhost,DNS:www.localhost"),
               ("wrongname", 1024, "ca", "DNS:other.example"), ("untrusted", 1024, "other", None)]
    for name, bits, issuer, san in servers:
        ext = j(name + ".ext")
        with open(ext, "w") as f:
            f.write("basicConstraints=CA:FALSE\n" + ("subjectAltName=%s\n" % san if san else ""))
        openssl("req", "-newkey", "rsa:%d" % bits, "-nodes", "-subj", "/CN=localhost", "-keyout", j(name + ".key"),
                "-out", j(name + ".csr"))
        openssl("x509", "-req", "-in", j(name + ".csr"), "-CA", j(issuer + ".pem"), "-CAkey", j(issuer + ".key"),
                "-CAcreateserial", "-sha1", "-days", "30", "-extfile", ext, "-out", j(name + ".pem"))
    openssl("x509", "-in", j("ca.pem"), "-outform", "DER", "-out", j("ca.der"))
    # A DSA server (no suite of it is offered: this system has no DSA) and the Diffie-Hellman
    # group of the servers' ephemeral and anonymous exchanges.
    openssl("dsaparam", "-out", j("dsa.param"), "1024")
    openssl("req", "-x509", "-newkey", "dsa:" + j("dsa.param"), "-nodes", "-sha1", "-days", "30", "-subj",
            "/CN=localhost", "-keyout", j("dsa.key"), "-out", j("dsa.pem"))
    with open(j("dh.pem"), "w") as f:
        subprocess.run(["certtool", "--get-dh-params"], stdout=f, stderr=subprocess.DEVNULL, check=True)


def start(command, log_path, port):
    log = open(log_path, "w")
    proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.PIPE)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return proc
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("server did not start: %s" % " ".join(command))


class FakeListener(threading.Thread):
    """Serves each connection with the next scenario (keyword arguments of FakeServer); its
    log lines are collected in order."""

    def __init__(self, cert_der, key, scenarios):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.cert, self.key, self.scenarios = cert_der, key, scenarios
        self.log = []

    def run(self):
        for scenario in self.scenarios:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                if scenario.get("stall"):
                    # Small buffers: the client's writes fill them quickly.
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
                server = FakeServer(conn, self.cert, self.key, **scenario)
                try:
                    server.run()
                except Exception as e:  # the client's refusals end here too
                    server.log.append("ended: %s" % e)
                self.log.append(server.log)


def mangle(rng):
    """A first-flight mutation: flipped bytes (mostly in the structure up front), a cut, or a
    length field set to a large value."""
    def hook(flight):
        b = bytearray(flight)
        kind = rng.randrange(4)
        if kind == 0:
            return bytes(b[:rng.randrange(len(b))])
        if kind == 1:
            at = rng.choice([1, 2, 3, 38, 39, 72, 73, 76, 77, 78, 79, 80, 81, 82])
            b[at] = rng.randrange(256)
            return bytes(b)
        for _ in range(rng.randrange(1, 4)):
            at = rng.randrange(min(len(b), 200)) if rng.randrange(2) else rng.randrange(len(b))
            b[at] ^= 1 << rng.randrange(8)
        return bytes(b)
    return hook


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emulator", default="")
    ap.add_argument("--timeout", type=int, default=500)
    ap.add_argument("--fuzz", type=int, default=200, help="mangled first flights")
    ap.add_argument("--mivo", help="the default VM, for the https MIDlet")
    ap.add_argument("--midlet-jar", help="the JAR of mivotest.HttpsMIDlet")
    ap.add_argument("command", nargs="+")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="mivo-tls-") as d:
        make_certificates(d)
        j = lambda name: os.path.join(d, name)  # noqa: E731
        ports = {}
        procs = []
        try:
            md5_only = GNUTLS_PRIORITY.replace("+SHA1:", "")
            for name, cert, mode, priority in [
                    ("p1024", "s1024", "--http", GNUTLS_PRIORITY), ("p2048", "s2048", "--http", GNUTLS_PRIORITY),
                    ("md5", "s2048", "--http", md5_only), ("echo", "s2048", "--echo", GNUTLS_PRIORITY),
                    ("wrong", "wrongname", "--http", GNUTLS_PRIORITY),
                    ("untrusted", "untrusted", "--http", GNUTLS_PRIORITY)]:
                port = ports[name] = free_port()
                procs.append(start(["gnutls-serv", mode, "-p", str(port), "--x509keyfile", j(cert + ".key"),
                                    "--x509certfile", j(cert + ".pem"), "--priority", priority],
                                   j(name + ".log"), port))
            dss_only = GNUTLS_PRIORITY.replace("+RSA:", "+DHE-DSS:")
            anon_only = GNUTLS_PRIORITY.replace("+SHA1:", "").replace("+RSA:", "+ANON-DH:")
            for name, extra, mode, priority in [("dss", ["--x509keyfile", j("dsa.key"), "--x509certfile", j("dsa.pem")],
                                                 "--http", dss_only),
                                                ("anon", [], "--echo", anon_only)]:
                port = ports[name] = free_port()
                procs.append(start(["gnutls-serv", mode, "-p", str(port), "--dhparams", j("dh.pem")] + extra
                                   + ["--priority", priority], j(name + ".log"), port))
            port = ports["openssl"] = free_port()
            procs.append(start(["openssl", "s_server", "-accept", str(port), "-cert", j("s1024.pem"), "-key",
                                j("s1024.key"), "-tls1", "-cipher", "DEFAULT:@SECLEVEL=0", "-www"],
                               j("openssl.log"), port))
            steps = [
                "get:https://localhost:%d/" % ports["p1024"],
                "get:https://localhost:%d/index.html" % ports["p1024"],
                "get:https://localhost:%d/" % ports["p2048"],
                "get:https://localhost:%d/" % ports["md5"],
                "fail:https://localhost:%d/" % ports["wrong"],
                "fail:https://127.0.0.1:%d/" % ports["p1024"],
                "fail:https://localhost:%d/" % ports["untrusted"],
                "fail:https://localhost:%d/" % ports["openssl"],
                "echo:localhost:%d:1000000" % ports["echo"],
                "rehandshake:localhost:%d" % ports["echo"],
                "fail:ssl://127.0.0.1:%d" % ports["echo"],
                "fail:https://localhost:%d/" % ports["dss"],
                "anon:localhost:%d" % ports["anon"],
            ]
            with open(j("s1024.pem")) as f:
                pem = f.read()
            der = subprocess.run(["openssl", "x509", "-outform", "DER"], input=pem.encode(), check=True,
                                 stdout=subprocess.PIPE).stdout
            rng = random.Random(32)
            scenarios = [dict(version=0x0300), dict(extensions=b"\x00\x05\xff\x01\x00\x01\x00"),
                         dict(extensions=b"\x00\x09\xff\x01"), dict(key_exchange=b"\x00\x01\x07\x00\x01\x03"),
                         dict(close_notify=False), dict(http=False), dict(stall=STALL_BYTES), dict(split=10000),
                         dict(chain=CHAIN_LENGTH), dict(declared=1000)]
            scenarios += [dict(first_flight_hook=mangle(rng)) for _ in range(args.fuzz)]
            fake = FakeListener(der, rsa_private(j("s1024.key")), scenarios)
            fake.start()
            ports["fake"] = fake.port
            # The fake server's steps go as one argument (the launcher takes at most 20).
            fake_steps = ["get:https://localhost:%d/" % fake.port] * 2
            fake_steps += ["fail:https://localhost:%d/" % fake.port] * 3
            fake_steps += ["close:localhost:%d" % fake.port]
            fake_steps += ["echo:localhost:%d:%d" % (fake.port, STALL_BYTES)]
            fake_steps += ["split:localhost:%d" % fake.port]
            fake_steps += ["fail:https://localhost:%d/" % fake.port] * 2
            fake_steps += ["fuzz:%d:https://localhost:%d/" % (args.fuzz, fake.port)]
            steps.append(" ".join(fake_steps))
            with open(j("ca.der"), "rb") as f:
                files = {"Windows/certstores/Root/ca.der": f.read()}
            console, log, status = vmrun.run(vmrun.vm_command(args.emulator, args.command + steps), args.timeout,
                                             files)
            midlet = None
            if args.mivo:
                # The MIDlet finds its page through a property of the device's registry.
                files[REGISTRY_FILE] = ("mivotest.url=https://localhost:%d/\n" % ports["p2048"]).encode()
                midlet, midlet_log, midlet_status = vmrun.run(vmrun.vm_command(
                    args.emulator, [args.mivo, "-midlet", args.midlet_jar, "mivotest.HttpsMIDlet"]), 200, files)
        finally:
            for p in procs:
                p.kill()
                p.wait()
        logs = {"fake": fake.log}
        for name in ports:
            if name == "fake":
                continue
            with open(j(name + ".log"), errors="replace") as f:
                logs[name] = f.read()
    failures = check(console, logs, ports, args.fuzz)
    if midlet is not None:
        results = [line for line in midlet if not line.startswith(("Algorithm ", "Signature algorithm "))]
        want = ["status 200 body true", "TLS 3.1", "SSL_RSA_WITH_RC4_128_SHA", "CN=localhost"]
        if results != want or midlet_status != 0:
            failures.append("https MIDlet (status %d): %r, expected %r\n%s" % (midlet_status, results, want,
                                                                           "\n".join(midlet_log[-20:])))
    if status != 0:
        failures.append("exit status %d" % status)
    if failures:
        print("\n".join(failures))
        print("--- console\n" + "\n".join(console))
        print("--- log tail\n" + "\n".join(log[-40:]))
        for name, text in logs.items():
            print("--- %s\n%s" % (name, text[-1500:]))
        return 1
    print("\n".join(console))
    return 0


def check(console, logs, ports, fuzz):
    expected = [
        "get 200 SSL_RSA_WITH_RC4_128_SHA TLS 3.1 port %d body true CN=localhost" % ports["p1024"],
        "get 200 SSL_RSA_WITH_RC4_128_SHA TLS 3.1 port %d body true CN=localhost" % ports["p1024"],
        "get 200 SSL_RSA_WITH_RC4_128_SHA TLS 3.1 port %d body true CN=localhost" % ports["p2048"],
        "get 200 SSL_RSA_WITH_RC4_128_MD5 TLS 3.1 port %d body true CN=localhost" % ports["md5"],
        "fail CertificateException reason 7: Subject alternative names did not match site name:localhost",
        "fail CertificateException reason 7: Certificate does not contain the correct site name",
        "fail CertificateException reason 8: Server certificate rejected by ChainVerifier: "
        "No trusted certificate found, rejected",
        "fail CertificateException reason 14: Peer send alert: Alert Fatal: handshake failure",
        "echo 1000000 true SSL_RSA_WITH_RC4_128_SHA %d" % ports["echo"],
        "rehandshake true",
        "fail CertificateException reason 7: Subject alternative names did not match site name:127.0.0.1",
        "fail CertificateException reason 14: Peer send alert: Alert Fatal: handshake failure",
        "anon true SSL_DH_anon_WITH_RC4_128_MD5 null",
        "get 200 SSL_RSA_WITH_RC4_128_SHA SSL 3.0 port %d body true CN=localhost" % ports["fake"],
        "get 200 SSL_RSA_WITH_RC4_128_SHA TLS 3.1 port %d body true CN=localhost" % ports["fake"],
        "fail CertificateException reason 14: Invalid ServerHello extensions",
        "fail CertificateException reason 14: ServerKeyExchange is not allowed for SSL_RSA_WITH_RC4_128_SHA",
        "fail java.io.EOFException: Connection ended without close_notify",
        "close -1 java.io.IOException: SSL connection closed; session kept true",
        "echo %d true SSL_RSA_WITH_RC4_128_SHA %d" % (STALL_BYTES, ports["fake"]),
        "split 26384 true",
        # A certificate list of 100 (the server's own certificate each time): 60 KB, in several
        # records, refused at once as a handshake message no record holds whole (a client's
        # rule), with the handshake_failure alert, nothing read past the record.
        "fail CertificateException reason 14: Invalid SSL message (EOF)!",
        # close_notify after 5 bytes of the 1000 the answer declared: a cut body, not an end.
        "fail java.io.IOException: unexpected end of stream",
        "fuzz %d ioexceptions %d internal 0" % (fuzz, fuzz),
    ]
    # Results only: the crypto classes also print a line for each CryptoException (the suite
    # availability probes, the mangled certificates' signatures).
    console = [line for line in console
               if line.split(" ")[0] in ("get", "fail", "echo", "rehandshake", "close", "split", "anon", "fuzz")]
    failures = []
    for i, want in enumerate(expected):
        got = console[i] if i < len(console) else "(missing)"
        if got != want:
            failures.append("line %d:\n  got      %s\n  expected %s" % (i + 1, got, want))
    if len(console) > len(expected):
        failures.append("extra lines: %r" % console[len(expected):])
    # Every connection the client closed itself ended with its close_notify (the readiness probe's
    # plain connect fails in the handshake, which the server logs otherwise).
    if "Error: The TLS connection was non-properly terminated" in logs["echo"]:
        failures.append("echo: a connection ended without close_notify")
    fake = logs["fake"]
    # SSL 3.0 chosen by the server: the pre-master secret still carries the offered TLS 1.0.
    if not fake or fake[0][:3] != ["client_version 0301", "premaster_version 0301", "handshake done"]:
        failures.append("fake server, SSL 3.0: %r" % (fake[:1],))
    if len(fake) < 6 or fake[5][-1] != "client sent 21 0100":
        failures.append("fake server, close: %r" % (fake[5:6],))
    # A HelloRequest met while a write was blocked did not stop the reader.
    if len(fake) < 7 or fake[6][-3:] != ["client writer stuck", "hello request sent", "echoed %d" % STALL_BYTES]:
        failures.append("fake server, renegotiation while writing: %r" % (fake[6:7],))
    # One write of 10000 bytes left as records of at most 4096 bytes.
    if len(fake) < 8 or fake[7][-1] != "client records 4096 4096 1808":
        failures.append("fake server, record splitting: %r" % (fake[7:8],))
    # The long chain ended the handshake: the server never got the client's key exchange (it
    # reads the client's alert, or, still sending, finds the connection closed).
    if len(fake) < 9 or "handshake done" in fake[8] or not fake[8][-1].startswith("ended: "):
        failures.append("fake server, chain of %d: %r" % (CHAIN_LENGTH, fake[8:9]))
    # The second GET to the same server resumed the first one's session.
    if logs["p1024"].count("This is a resumed session") < 1:
        failures.append("p1024: no resumed session in the server's log")
    return failures


if __name__ == "__main__":
    sys.exit(main())
