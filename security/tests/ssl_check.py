#!/usr/bin/env python3
"""Runs the SSL engine's cases on the VM (ssl/SslCases.java) and holds every line against its
reference: the key derivation, Finished and record-MAC values are recomputed here from the
constructions of the SSL 3.0 draft and RFC 2246 with hashlib and hmac; the suite tables, alerts
and record-layer cases against the expectations below."""
import argparse
import hashlib
import sys

import vmrun
from ssl_ref import prf, ssl3_blocks, ssl3_finished, ssl3_mac, tls_finished, tls_mac


def seq(n, start):
    return bytes((start + i) & 0xFF for i in range(n))


def reference():
    pre, cr, sr = seq(48, 1), seq(32, 0x20), seq(32, 0x80)
    r = {}
    r["prf_odd"] = prf(seq(7, 9), b"test label", b"seed", 40)
    r["prf_even"] = prf(seq(48, 3), b"test label", b"seed", 100)
    tm = prf(pre, b"master secret", cr + sr, 48)
    sm = ssl3_blocks(pre, cr, sr, 48)[:48]
    r["master_tls"], r["master_ssl3"] = tm, sm
    r["keyblock_tls"] = prf(tm, b"key expansion", sr + cr, 72)
    r["keyblock_ssl3"] = ssl3_blocks(sm, sr, cr, 72)  # five whole blocks: 80 bytes
    # SSL_RSA_EXPORT_WITH_RC4_40_MD5: 2 x (16 + 5) bytes of key block, 16-byte final keys.
    kb = prf(tm, b"key expansion", sr + cr, 42)
    ck, sk = kb[32:37], kb[37:42]
    r["export_tls_client_key"] = prf(ck, b"client write key", cr + sr, 16)
    r["export_tls_server_key"] = prf(sk, b"server write key", cr + sr, 16)
    kb = ssl3_blocks(sm, sr, cr, 42)
    ck, sk = kb[32:37], kb[37:42]
    r["export_ssl3_client_key"] = hashlib.md5(ck + cr + sr).digest()
    r["export_ssl3_server_key"] = hashlib.md5(sk + sr + cr).digest()
    kb = ssl3_blocks(sm, sr, cr, 72)
    r["ssl3_rc4sha_server_mac_secret"] = kb[20:40]
    r["ssl3_rc4sha_client_key"] = kb[40:56]
    messages = seq(300, 7)
    for sender in range(1, 5):
        r["finished_tls_%d" % sender] = tls_finished(tm, messages, sender)
        r["finished_ssl3_%d" % sender] = ssl3_finished(sm, messages, sender)
    r["running_md5"] = hashlib.md5(messages).digest()
    data, secret = b"hello", seq(20, 0x40)
    r["mac_tls_sha_0"] = tls_mac("sha1", secret, 0, b"\x17\x03\x01", data)
    r["mac_tls_sha_1"] = tls_mac("sha1", secret, 1, b"\x17\x03\x01", data)
    r["mac_tls_md5_0"] = tls_mac("md5", seq(16, 0x40), 0, b"\x17\x03\x01", data)
    r["mac_ssl3_sha_0"] = ssl3_mac("sha1", secret, 0, 23, data)
    r["mac_ssl3_md5_0"] = ssl3_mac("md5", seq(16, 0x40), 0, 23, data)
    r["mac_ssl3_md5_1"] = ssl3_mac("md5", seq(16, 0x40), 1, 23, data)
    return {k: v.hex() for k, v in r.items()}


# Lines that are not derived values, in the program's order.
EXPECTED = """\
mac_check 5 25 -1
sequence_carry 00:00:00:00:00:00:01:00
level5 a,13,16,d,10,5,7,66,4,9,12,15,c,f,62,63,64,65,8,11,14,b,e,3,6
level4 35,38,39,36,37,a,13,16,d,10,5,7,66,2f,32,33,30,31,4,9,12,15,c,f,62,63,64,65,8,11,14,b,e,3,6,3a,1b,34,18,1a,19,17,2,1
create2 5,4,64,3
create3 5,4,64,3,18,17,2,1
create4 45
default 5,4
create0 Invalid parameter: 0
create5 Invalid parameter: 5
unknown Unknown Ciphersuite with ID 0xFF true false true
parts RSA_EXPORT1024 SHA NULL NULL true
available false true true false
Enabled cipher suites: 
  SSL_RSA_WITH_RC4_128_SHA
  SSL_RSA_WITH_RC4_128_MD5

Available certificates:
None
abbreviated 01:02:03:04:05:06:07:08... 01:02:03:04...
alert 300 70 -> 40 Alert Fatal: handshake failure
alert 301 70 -> 70 Alert Fatal: protocol version
alert 300 22 -> 40 Alert Fatal: handshake failure
alert 300 20 -> 20 Alert Fatal: bad record mac
alert 302 51 -> 51 Alert Fatal: decrypt error
alert_text Alert Warning: close notify|Unknown alert level 3:no renegotiation|Alert Fatal: Unknown alert type 99
alert_version Invalid protocol version 02:00
split 4116 4116 1828
first 22 3
skipped_empty 23 1
roundtrip true
bad_mac 1 com.mivo.security.ssl.SslException: Bad Record MAC. alert=15030100020214
plain 0 com.mivo.security.ssl.SslException: Invalid SSL message, peer seems to be talking plain! alert=
sslv2 0 com.mivo.security.ssl.SslException: Invalid SSL message, peer seems to be talking plain! alert=
version_0302_ok 1 com.mivo.security.ssl.SslException: Record version mismatch: 02:00 alert=15030100020232
longest_ok 1 java.io.EOFException: Unexpected end of file. alert=
too_long 0 com.mivo.security.ssl.SslException: Invalid SSL message, too long: 16661 alert=15030100020216
truncated 0 java.io.EOFException: Unexpected end of file. alert=
short_field 1 com.mivo.security.ssl.SslException: Invalid SSL message (EOF)! alert=
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emulator", default="")
    ap.add_argument("--timeout", type=int, default=300)
    ap.add_argument("command", nargs="+")
    args = ap.parse_args()
    console, log, status = vmrun.run(vmrun.vm_command(args.emulator, args.command), args.timeout)
    ref = reference()
    expected = EXPECTED.splitlines()
    failures = []
    seen = set()
    rest = []
    for line in console:
        name, _, value = line.partition(" ")
        if name in ref:
            seen.add(name)
            if value != ref[name]:
                failures.append("%s:\n  got      %s\n  expected %s" % (name, value, ref[name]))
        else:
            rest.append(line)
    for name in sorted(set(ref) - seen):
        failures.append("%s: missing" % name)
    if rest != expected:
        failures.append("other lines differ:\n" + "\n".join(
            "  %s %r" % ("ok " if i < len(expected) and rest[i] == expected[i] else "BAD", l) for i, l in enumerate(rest))
            + "\n expected:\n" + "\n".join("  %r" % l for l in expected))
    if status != 0:
        failures.append("exit status %d" % status)
    if failures:
        print("\n".join(failures))
        print("\n".join(log[-30:]))
        return 1
    print("%d derived values and %d other lines match" % (len(ref), len(expected)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
