#!/usr/bin/env python3
"""Signed suites and https installs through the default `mivo`'s command line, in a fresh device
root per case (the helpers of install_test.py):

- a suite signed with OpenSSL by the test signer (security/tests/fixtures/certs: signer.key,
  signer.der, issued by signroot.der) installs from the local server into the domain of its
  root, which lies in the device's root store; the same descriptor over an archive with one
  byte flipped, with a signature that is not Base64, and with the root disabled in certs.dat
  is refused with its reason and status report (through install_test.py's probe, which prints
  the reason), also once the root was disabled on the manager's certificate screen;
- a suite installs from an https address: a TLS front (security/tests/ssl_ref.py's server:
  TLS 1.0, RC4-SHA, a localhost certificate of a test CA in the root store) carries the
  requests to the same local server.

usage: secure_install_test.py --mivo MIVO --probe PROBE [--emulator QEMU] --hello JAR"""
import base64
import hashlib
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "security", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "io", "tests"))
import install_test  # noqa: E402
from install_test import JAD_TYPE, JAR_TYPE, PAST_SPLASH, Device, check, descriptor, run_parts  # noqa: E402
from ota_server import OtaServer, Reply  # noqa: E402
from ssl_ref import FakeServer, rsa_private  # noqa: E402
from tls_check import make_certificates  # noqa: E402

CERTS = os.path.join(HERE, "..", "..", "security", "tests", "fixtures", "certs")
ROOT_STORE = os.path.join("Windows", "certstores", "Root")


def cert(name):
    with open(os.path.join(CERTS, name + ".der"), "rb") as f:
        return f.read()


def sign(data):
    return subprocess.run(["openssl", "dgst", "-sha1", "-sign", os.path.join(CERTS, "signer.key")], input=data,
                          stdout=subprocess.PIPE, check=True).stdout


def put(dev, relative, data):
    path = os.path.join(dev.root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def domain_of_suite(dev):
    """The domain line of the installed suite in selector.utf, or None."""
    if not os.path.exists(os.path.join(dev.base, "selector.utf")):
        return None
    found = re.search(r"domain=([A-Za-z0-9]+)", dev.database())
    return found.group(1) if found else None


def signed(args):
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    flipped = bytearray(jar)
    flipped[len(flipped) // 2] ^= 0x01
    signature = base64.b64encode(sign(jar)).decode()
    chain = base64.b64encode(cert("signer")).decode()

    def install(name, archive, signature_text, expected, report, disabled=False, domain=None, probe=False,
                screen=False):
        server.reset()
        extra = ["MIDlet-Install-Notify: " + server.url("/notify"), "MIDlet-Jar-RSA-SHA1: " + signature_text,
                 "MIDlet-Certificate-1-1: " + chain]
        server.route("/s/hello.jad", Reply(200, descriptor(len(archive), extra=extra), [("Content-Type", JAD_TYPE)]))
        server.route("/s/hello.jar", Reply(200, bytes(archive), [("Content-Type", JAR_TYPE)]))
        dev = Device(args)
        put(dev, os.path.join(ROOT_STORE, "signroot.der"), cert("signroot"))
        if disabled:
            # certs.dat: the root's hash (Base64 of its SHA-1) and a disabled flag, as the store writes it.
            digest = base64.b64encode(hashlib.sha1(cert("signroot")).digest())
            put(dev, os.path.join("Windows", "appdb", "certs.dat"), struct.pack(">H", len(digest)) + digest + b"\x00")
        if screen:
            # The manager's certificate screen (the list menu's fifth row): the root, the first
            # choice, unticked; the question confirmed; saved.
            out, status, log = dev.run(script=PAST_SPLASH + "key F2\n" + "key DOWN\n" * 4 + "key ACTION\nuntil idle\n"
                                       "key ACTION\nuntil idle\ndump screen\nkey F1\nuntil idle\nkey F1\nuntil idle\n")
            check("certificate screen: the question before a root is disabled",
                  [l for l in out if l.startswith("  string = ")],
                  ["  string = Applications signed with this certificate will no longer install or run. Disable it?"],
                  log)
        if probe:
            out, status, log = dev.run(server.url("/s/hello.jad"), vm=args.probe, script=None)
        else:
            out, status, log = dev.run("-install", server.url("/s/hello.jad"))
        actual = (out, [r for _, r in server.reports()], domain_of_suite(dev) if domain else None)
        check("signed suite: " + name, actual, (expected, [report], domain), log)
        dev.close()

    install("signature and root in the device store", jar, signature, [], "900 Success", domain="trusted")
    failure = "909 Application authentication failure"
    install("one byte of the archive flipped", flipped, signature,
            ["hello.jad: 9 null | Error authenticating the application suite"], failure, probe=True)
    install("signature not Base64", jar, "!!not base64!!",
            ["hello.jad: 8 null | Error authenticating the application suite"], failure, probe=True)
    # No signer path: the chain leads to no enabled root.
    install("root disabled", jar, signature, ["hello.jad: 56  | No certificate chain of the suite leads to a trusted root certificate"], failure, disabled=True, probe=True)
    install("root disabled on the certificate screen", jar, signature,
            ["hello.jad: 56  | No certificate chain of the suite leads to a trusted root certificate"], failure,
            screen=True, probe=True)


class TlsFront(threading.Thread):
    """Answers every connection as an SSL server (RC4-SHA, the certificate of localhost) and
    carries its application data to the plain server on backend_port."""

    def __init__(self, cert_der, key, backend_port):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.cert, self.key, self.backend = cert_der, key, backend_port
        self.log = []

    def run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()

    def serve(self, conn):
        with conn:
            server = FakeServer(conn, self.cert, self.key, relay=self.backend)
            try:
                server.run()
            except Exception as e:  # noqa: BLE001 (the client's refusals end here too)
                server.log.append("ended: %s" % e)
            self.log.append(server.log)


def over_https(args):
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    with tempfile.TemporaryDirectory(prefix="mivo-https-install-") as d:
        make_certificates(d)
        der = subprocess.run(["openssl", "x509", "-in", os.path.join(d, "s1024.pem"), "-outform", "DER"],
                             stdout=subprocess.PIPE, check=True).stdout
        front = TlsFront(der, rsa_private(os.path.join(d, "s1024.key")), server.port)
        front.start()
        with open(os.path.join(d, "ca.der"), "rb") as f:
            ca = f.read()
    extra = ["MIDlet-Install-Notify: " + server.url("/notify")]
    server.route("/s/hello.jad", Reply(200, descriptor(len(jar), extra=extra), [("Content-Type", JAD_TYPE)]))
    server.route("/s/hello.jar", Reply(200, jar, [("Content-Type", JAR_TYPE)]))
    dev = Device(args)
    put(dev, os.path.join(ROOT_STORE, "ca.der"), ca)
    out, status, log = dev.run("-install", "https://localhost:%d/s/hello.jad" % front.port)
    # The crypto classes print a line for each algorithm they probe and lack.
    out = [line for line in out if not line.startswith(("Algorithm ", "Signature algorithm "))]
    check("install from an https address", (out, status, server.gets(), [r for _, r in server.reports()],
                                            "s1_.obj" in dev.files()),
          ([], 3, ["/s/hello.jad", "/s/hello.jar"], ["900 Success"], True), log + [repr(front.log)])
    dev.close()
    # The same archive reached by a redirect from http, on a device whose roots lack the
    # certificate's issuer: the archive is never fetched.
    server.reset()
    server.route("/r/hello.jad", Reply(200, descriptor(len(jar), extra=extra), [("Content-Type", JAD_TYPE)]))
    server.route("/r/hello.jar", Reply(302, b"", [("Location", "https://localhost:%d/s/hello.jar" % front.port)],
                                       "Moved"))
    dev = Device(args)
    out, status, log = dev.run("-install", server.url("/r/hello.jad"))
    check("an archive redirected to https with an untrusted certificate",
          (status, server.gets(), "s1_.obj" in dev.files()), (4, ["/r/hello.jad", "/r/hello.jar"], False), log)
    dev.close()


def main():
    return run_parts((signed, over_https), "--probe")


if __name__ == "__main__":
    sys.exit(main())
