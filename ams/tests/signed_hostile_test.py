#!/usr/bin/env python3
"""Signed suites as a hostile author or server makes them, installed from the local server:
certificates built here (DER written by this script, each signed with `openssl dgst`, so that
dates, issuers and keys are whatever a case needs) and keys from `openssl genrsa`.

- "checks": one run of the install probe takes every case through the installer's checks:
  a JAR changed after signing (an entry altered, added, removed, the manifest altered), a
  signature of another JAR, damaged or with junk in its Base64; chains that end at no root of the
  device, in the wrong order, with an expired or not yet valid signer, under a root that has
  expired itself (a device's root is trusted as it is, its own dates unexamined), a certificate
  whose length field lies, one with a huge key (which must be refused before a
  never-ending exponentiation), two chains of which one leads to a root; an attribute that
  differs between descriptor and manifest; permissions the domain cannot grant. Each must be
  accepted into the domain of its root or refused with its reason, never accepted untrusted by
  mistake.
- "updates": an installed signed suite with a record store; an unsigned update is refused and
  the old suite keeps its domain and store; an update signed through another chain from the
  same address replaces it, in the new signer's domain, the store kept.

usage: signed_hostile_test.py --mivo MIVO --probe PROBE [--emulator QEMU] --hello JAR"""
import base64
import io
import os
import random
import re
import subprocess
import sys
import tempfile
import zipfile

from install_test import JAD_TYPE, JAR_TYPE, Device, check, descriptor, run_parts  # noqa: E402
from ota_server import OtaServer, Reply  # noqa: E402

ROOT_STORE = os.path.join("Windows", "certstores", "Root")
SHA1_WITH_RSA = "1.2.840.113549.1.1.5"
RSA_KEY = "1.2.840.113549.1.1.1"


# ---------------------------------------------------------------- DER, just what certificates need

def der(tag, body):
    n = len(body)
    if n < 0x80:
        length = bytes([n])
    else:
        octets = n.to_bytes((n.bit_length() + 7) // 8, "big")
        length = bytes([0x80 | len(octets)]) + octets
    return bytes([tag]) + length + body


def seq(*parts):
    return der(0x30, b"".join(parts))


def integer(value):
    return der(0x02, value.to_bytes(value.bit_length() // 8 + 1, "big"))


def oid(text):
    numbers = [int(x) for x in text.split(".")]
    body = bytes([numbers[0] * 40 + numbers[1]])
    for n in numbers[2:]:
        chunk = [n & 0x7F]
        while n > 0x7F:
            n >>= 7
            chunk.insert(0, 0x80 | (n & 0x7F))
        body += bytes(chunk)
    return der(0x06, body)


def name(common):
    return seq(der(0x31, seq(oid("2.5.4.3"), der(0x13, common.encode()))))


def time(year):
    return der(0x17, b"%02d0101000000Z" % (year % 100)) if year < 2050 else der(0x18, b"%d0101000000Z" % year)


def public_key(modulus, exponent):
    return seq(seq(oid(RSA_KEY), b"\x05\x00"), der(0x03, b"\x00" + seq(integer(modulus), integer(exponent))))


def certificate(subject, issuer, key, signer_key, years=(2000, 2049), ca=False, serial=1):
    """A v3 certificate of subject's public key (modulus, exponent), signed with the key file
    signer_key (None: a signature of junk bytes, for certificates nobody may believe)."""
    extensions = der(0xA3, seq(seq(oid("2.5.29.19"), b"\x01\x01\xff", der(0x04, seq(b"\x01\x01\xff") if ca else seq()))))
    tbs = seq(der(0xA0, integer(2)), integer(serial), seq(oid(SHA1_WITH_RSA), b"\x05\x00"), name(issuer),
              seq(time(years[0]), time(years[1])), name(subject), public_key(*key), extensions)
    if signer_key is None:
        signature = bytes(128)
    else:
        signature = subprocess.run(["openssl", "dgst", "-sha1", "-sign", signer_key], input=tbs, stdout=subprocess.PIPE,
                                   check=True).stdout
    return seq(tbs, seq(oid(SHA1_WITH_RSA), b"\x05\x00"), der(0x03, b"\x00" + signature))


class Keys:
    """RSA keys made by openssl in a folder of the test's own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="mivo-signed-keys-")

    def make(self, label):
        path = os.path.join(self.folder, label + ".key")
        subprocess.run(["openssl", "genrsa", "-out", path, "1024"], check=True, stderr=subprocess.DEVNULL)
        text = subprocess.run(["openssl", "rsa", "-in", path, "-noout", "-modulus"], stdout=subprocess.PIPE,
                              check=True).stdout.decode()
        return path, (int(text.strip().split("=", 1)[1], 16), 65537)


def sign(key_path, data):
    return base64.b64encode(subprocess.run(["openssl", "dgst", "-sha1", "-sign", key_path], input=data,
                                           stdout=subprocess.PIPE, check=True).stdout).decode()


def rezip(jar, change=None, add=None, drop=None):
    """A copy of the archive bytes with one entry's bytes changed, one added or one left out."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(jar)) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            if item.filename == drop:
                continue
            data = zin.read(item.filename)
            if change and item.filename == change[0]:
                data = change[1](data)
            zout.writestr(item, data)
        if add:
            zout.writestr(add[0], add[1])
    return out.getvalue()


def chain_lines(chains):
    return ["MIDlet-Certificate-%d-%d: %s" % (n + 1, m + 1, base64.b64encode(c).decode())
            for n, chain in enumerate(chains) for m, c in enumerate(chain)]


class Fixtures:
    def __init__(self, hello):
        keys = Keys()
        self.root_key, root = keys.make("root")
        self.old_key, old = keys.make("old")
        self.inter_key, inter = keys.make("inter")
        self.rogue_key, rogue = keys.make("rogue")
        self.signer_key, signer = keys.make("signer")
        self.roots = {"root.der": certificate("Hostile Test Root", "Hostile Test Root", root, self.root_key, ca=True),
                      "old.der": certificate("Old Root", "Old Root", old, self.old_key, years=(2000, 2001), ca=True)}
        self.signer = certificate("Signer", "Hostile Test Root", signer, self.root_key, serial=2)
        self.inter = certificate("Intermediate", "Hostile Test Root", inter, self.root_key, ca=True, serial=3)
        self.under_inter = certificate("Signer Below", "Intermediate", signer, self.inter_key, serial=4)
        self.rogue_root = certificate("Hostile Test Root", "Hostile Test Root", rogue, self.rogue_key, ca=True)
        self.rogue_signer = certificate("Signer", "Hostile Test Root", signer, self.rogue_key, serial=2)
        self.expired = certificate("Signer", "Hostile Test Root", signer, self.root_key, years=(2000, 2002), serial=5)
        self.not_yet = certificate("Signer", "Hostile Test Root", signer, self.root_key, years=(2045, 2049), serial=6)
        self.under_old = certificate("Signer", "Old Root", signer, self.old_key, serial=7)
        # A CA nobody holds whose key would take an age to use: a 4096-bit modulus and an
        # exponent nearly as long (every modular multiplication about 4096 times).
        rng = random.Random(5)
        huge = (rng.getrandbits(4096) | (1 << 4095) | 1, rng.getrandbits(4095) | (1 << 4094) | 1)
        self.huge_ca = certificate("Huge CA", "Huge CA", huge, None, ca=True)
        self.under_huge = certificate("Signer", "Huge CA", signer, None, serial=8)
        # The signer with its outer length field saying four gigabytes.
        self.lying_length = b"\x30\x84\xff\xff\xff\xf0" + self.signer[4:]
        self.jar = open(hello, "rb").read()

    def device(self, args):
        """A fresh device root whose root store holds the test's roots."""
        dev = Device(args)
        for label, data in self.roots.items():
            path = os.path.join(dev.root, ROOT_STORE, label)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
        return dev


def jad(jar, signature, chains, name="Hello", extra=()):
    lines = (["MIDlet-Jar-RSA-SHA1: " + signature] if signature is not None else []) + chain_lines(chains) + list(extra)
    return descriptor(len(jar), name=name, extra=lines)


def checks(args):
    f = Fixtures(args.hello)
    jar = f.jar
    good = sign(f.signer_key, jar)
    added = rezip(jar, add=("extra.txt", b"added after signing"))
    without = rezip(jar, drop=[n for n in zipfile.ZipFile(io.BytesIO(jar)).namelist() if not n.startswith("META-INF/")][-1])
    altered = rezip(jar, change=("META-INF/MANIFEST.MF", lambda d: d.replace(b"MIDlet-Version: 1.0", b"MIDlet-Version: 1.0.1")))
    other_class = [n for n in zipfile.ZipFile(io.BytesIO(jar)).namelist() if n.endswith(".class")][0]
    patched = rezip(jar, change=(other_class, lambda d: d[:-1] + bytes([d[-1] ^ 1])))
    flipped = bytearray(base64.b64decode(good))
    flipped[len(flipped) // 2] ^= 0x10
    junk = good[:40] + "*&^%" + good[40:]
    mismatch = rezip(jar, change=("META-INF/MANIFEST.MF", lambda d: d.rstrip(b"\r\n") + b"\nMIDlet-Description: b\n"))

    fail9 = "9 null | Error authenticating the application suite"
    no_root = "56 %s | No certificate chain of the suite leads to a trusted root certificate"
    cases = [
        # name, archive, descriptor, expected probe line
        ("good.jad", jar, jad(jar, good, [[f.signer]]), "accepted, domain trusted"),
        ("entry-added.jad", added, jad(added, good, [[f.signer]]), fail9),
        ("class-altered.jad", patched, jad(patched, good, [[f.signer]]), fail9),
        ("manifest-altered.jad", altered, jad(altered, good, [[f.signer]], extra=["MIDlet-Version: 1.0.1"]), fail9),
        ("other-jar.jad", added, jad(added, sign(f.signer_key, jar + b"x"), [[f.signer]]), fail9),
        ("signature-flipped.jad", jar, jad(jar, base64.b64encode(bytes(flipped)).decode(), [[f.signer]]), fail9),
        ("signature-junk.jad", jar, jad(jar, junk, [[f.signer]]),
         "8 null | Error authenticating the application suite"),
        ("rogue-root.jad", jar, jad(jar, good, [[f.rogue_signer, f.rogue_root]]), no_root % ""),
        ("wrong-order.jad", jar, jad(jar, good, [[f.inter, f.under_inter]]), fail9),
        ("intermediate.jad", jar, jad(jar, good, [[f.under_inter, f.inter]]), "accepted, domain trusted"),
        ("signer-expired.jad", jar, jad(jar, good, [[f.expired]]), no_root % ""),
        ("signer-not-yet-valid.jad", jar, jad(jar, good, [[f.not_yet]]), no_root % ""),
        ("root-expired.jad", jar, jad(jar, good, [[f.under_old]]), "accepted, domain trusted"),
        ("lying-length.jad", jar, jad(jar, good, [[f.lying_length]]),
         "5 null | Error authenticating the application suite"),
        ("huge-key.jad", jar, jad(jar, good, [[f.under_huge, f.huge_ca]]), no_root % ""),
        ("bad-then-good.jad", jar, jad(jar, good, [[f.rogue_signer, f.rogue_root], [f.signer]]),
         "accepted, domain trusted"),
        ("no-certificate.jad", jar, jad(jar, good, []), "4 MIDlet-Certificate- | A required attribute is missing"),
        ("attribute-differs.jad", mismatch, jad(mismatch, sign(f.signer_key, mismatch), [[f.signer]],
                                                 extra=["MIDlet-Description: a"]),
         "53 null | An attribute in the JAR manifest does not match the one in the JAD"),
    ]
    cases.append(("entry-removed.jad", without, jad(without, good, [[f.signer]]), fail9))
    server = OtaServer()
    dev = f.device(args)
    addresses = []
    for label, archive, descriptor_bytes, _ in cases:
        jar_path = "/c/" + label.replace(".jad", ".jar")
        descriptor_bytes = descriptor_bytes.replace(b"MIDlet-Jar-URL: hello.jar", b"MIDlet-Jar-URL: " + jar_path.encode())
        server.route("/c/" + label, Reply(200, descriptor_bytes, [("Content-Type", JAD_TYPE)]))
        server.route(jar_path, Reply(200, archive, [("Content-Type", JAR_TYPE)]))
        addresses.append(server.url("/c/" + label))
    with open(os.path.join(dev.root, "list.txt"), "w") as out:
        out.write("\n".join(addresses) + "\n")
    out, status, log = dev.run("checks:/list.txt", vm=args.probe, script=None, timeout=1200)
    answers = dict(l.split(": ", 1) for l in out if ": " in l)
    for label, _, _, expected in cases:
        check("signed suite: " + label, answers.get(label), expected, log[-30:] if label not in answers else ())
    dev.close()


def domain_of(dev, name="Hello"):
    found = re.search(r"suite=%s.*?domain=([A-Za-z0-9]+)" % name, dev.database(), re.S)
    return found.group(1) if found else None


def updates(args):
    f = Fixtures(args.hello)
    jar = f.jar
    server = OtaServer()
    dev = f.device(args)
    server.route("/u/hello.jar", Reply(200, jar, [("Content-Type", JAR_TYPE)]))

    def install(descriptor_bytes, *options):
        server.route("/u/hello.jad", Reply(200, descriptor_bytes, [("Content-Type", JAD_TYPE)]))
        out, status, log = dev.run("-install", server.url("/u/hello.jad"), *options)
        return status, [l.split(": ", 2)[2] for l in log if l.startswith("mivo: cannot install ")], log

    status, refused, log = install(jad(jar, sign(f.signer_key, jar), [[f.signer]]))
    check("update: the signed suite installs", (status, refused, domain_of(dev)), (3, [], "trusted"), log)
    store = os.path.join(dev.base, "s1__d1.db")
    with open(store, "wb") as out:
        out.write(b"record store of the signed suite")
    status, refused, log = install(jad(jar, None, []), "-force")
    check("update: an unsigned one is refused, the signed suite and its store kept",
          (status, len(refused), domain_of(dev), os.path.exists(store)), (4, 1, "trusted", True), log)
    status, refused, log = install(jad(jar, sign(f.signer_key, jar), [[f.rogue_signer, f.rogue_root]]), "-force")
    check("update: one signed through a chain to no root is refused, the suite kept",
          (status, len(refused), domain_of(dev), os.path.exists(store)), (4, 1, "trusted", True), log)
    status, refused, log = install(jad(jar, sign(f.signer_key, jar), [[f.under_old]]), "-force")
    check("update: another signer from the same address replaces it, its store kept",
          (status, refused, domain_of(dev), os.path.exists(store)), (3, [], "trusted", True), log)
    dev.close()


def main():
    return run_parts((checks, updates), "--probe")


if __name__ == "__main__":
    sys.exit(main())
