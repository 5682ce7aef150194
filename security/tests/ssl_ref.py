"""SSL 3.0 and TLS 1.0 as published (the SSL 3.0 draft, RFC 2246), in plain Python: the PRF,
key derivation, Finished hashes, record MACs and RC4, and a small scripted server over them
(RSA key exchange, RC4 suites) whose behaviour the tests choose per connection."""
import hashlib
import hmac
import os
import re
import socket
import subprocess
import threading
import time


def p_hash(name, secret, seed, length):
    out, a = b"", seed
    while len(out) < length:
        a = hmac.new(secret, a, name).digest()
        out += hmac.new(secret, a + seed, name).digest()
    return out[:length]


def prf(secret, label, seed, length):
    half = (len(secret) + 1) // 2
    s1, s2 = secret[:half], secret[len(secret) - half:]
    a = p_hash("md5", s1, label + seed, length)
    b = p_hash("sha1", s2, label + seed, length)
    return bytes(x ^ y for x, y in zip(a, b))


def ssl3_blocks(secret, r1, r2, length):
    out, i = b"", 1
    while len(out) < length:
        salt = bytes([0x40 + i]) * i
        out += hashlib.md5(secret + hashlib.sha1(salt + secret + r1 + r2).digest()).digest()
        i += 1
    return out


def master_secret(version, pre, cr, sr):
    if version > 0x0300:
        return prf(pre, b"master secret", cr + sr, 48)
    return ssl3_blocks(pre, cr, sr, 48)[:48]


def key_block(version, master, cr, sr, length):
    if version > 0x0300:
        return prf(master, b"key expansion", sr + cr, length)
    return ssl3_blocks(master, sr, cr, length)[:length]


def tls_finished(master, messages, sender):
    m, s = hashlib.md5(messages).digest(), hashlib.sha1(messages).digest()
    if sender == 4:
        return s
    if sender == 3:
        return m + s
    return prf(master, b"server finished" if sender == 1 else b"client finished", m + s, 12)


def ssl3_finished(master, messages, sender):
    tail = {1: b"SRVR", 2: b"CLNT"}.get(sender, b"")
    im = hashlib.md5(messages + tail + master + b"\x36" * 48).digest()
    om = hashlib.md5(master + b"\x5c" * 48 + im).digest()
    is_ = hashlib.sha1(messages + tail + master + b"\x36" * 40).digest()
    os_ = hashlib.sha1(master + b"\x5c" * 40 + is_).digest()
    return os_ if sender == 4 else om + os_


def finished(version, master, messages, sender):
    return (tls_finished if version > 0x0300 else ssl3_finished)(master, messages, sender)


def ssl3_mac(name, secret, seq_no, rtype, data):
    pad = 48 if name == "md5" else 40
    inner = hashlib.new(name, secret + b"\x36" * pad + seq_no.to_bytes(8, "big") + bytes([rtype])
                        + len(data).to_bytes(2, "big") + data).digest()
    return hashlib.new(name, secret + b"\x5c" * pad + inner).digest()


def tls_mac(name, secret, seq_no, header3, data):
    return hmac.new(secret, seq_no.to_bytes(8, "big") + header3 + len(data).to_bytes(2, "big") + data, name).digest()


class Rc4:
    def __init__(self, key):
        s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + s[i] + key[i % len(key)]) & 0xFF
            s[i], s[j] = s[j], s[i]
        self.s, self.i, self.j = s, 0, 0

    def crypt(self, data):
        s, i, j = self.s, self.i, self.j
        out = bytearray(len(data))
        for k, b in enumerate(data):
            i = (i + 1) & 0xFF
            j = (j + s[i]) & 0xFF
            s[i], s[j] = s[j], s[i]
            out[k] = b ^ s[(s[i] + s[j]) & 0xFF]
        self.i, self.j = i, j
        return bytes(out)


class Direction:
    """One direction's protection: RC4 and the record MAC of the version."""

    def __init__(self, version, mac_name, mac_secret, key):
        self.version, self.mac_name, self.secret = version, mac_name, mac_secret
        self.rc4, self.seq = Rc4(key), 0

    def mac(self, rtype, data):
        if self.version > 0x0300:
            m = tls_mac(self.mac_name, self.secret, self.seq, bytes([rtype]) + self.version.to_bytes(2, "big"), data)
        else:
            m = ssl3_mac(self.mac_name, self.secret, self.seq, rtype, data)
        self.seq += 1
        return m

    def protect(self, rtype, data):
        return self.rc4.crypt(data + self.mac(rtype, data))

    def unprotect(self, rtype, data):
        plain = self.rc4.crypt(data)
        n = len(plain) - (16 if self.mac_name == "md5" else 20)
        body, mac = plain[:n], plain[n:]
        if self.mac(rtype, body) != mac:
            raise ValueError("bad record MAC")
        return body


def rsa_private(key_pem):
    """(n, d) of an RSA private key file, read through OpenSSL's text form."""
    text = subprocess.run(["openssl", "rsa", "-in", key_pem, "-noout", "-text"], check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()

    def field(name):
        m = re.search(r"^%s:\s*\n((?:\s+[0-9a-f:]+\n)+)" % name, text, re.M)
        return int(re.sub(r"[\s:]", "", m.group(1)), 16)
    return field("modulus"), field("privateExponent")


def handshake_message(htype, body):
    return bytes([htype]) + len(body).to_bytes(3, "big") + body


class FakeServer:
    """Serves one connection of the client: an RSA key exchange with an RC4 suite, then an HTTP
    answer. Options (keyword arguments) choose the deviations the tests need."""

    def __init__(self, sock, cert_der, key, version=0x0301, suite=0x05, extensions=None, key_exchange=None,
                 close_notify=True, first_flight_hook=None, body=b"hello", http=True, stall=0, split=0, relay=None,
                 chain=1, declared=None):
        self.sock, self.cert, (self.n, self.d) = sock, cert_der, key
        self.version, self.suite, self.extensions = version, suite, extensions
        self.key_exchange, self.close_notify, self.hook, self.body = key_exchange, close_notify, first_flight_hook, body
        self.http, self.stall, self.split, self.relay = http, stall, split, relay
        # chain: how many times the certificate list carries the certificate (a chain of that
        # length); declared: a Content-Length the answer claims (the body is shorter).
        self.chain, self.declared = chain, declared
        self.buffer = b""
        self.transcript = b""
        self.read_dir = self.write_dir = None
        self.log = []

    def recv_exact(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("client closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def read_record(self):
        head = self.recv_exact(5)
        rtype, length = head[0], int.from_bytes(head[3:5], "big")
        data = self.recv_exact(length)
        if self.read_dir:
            data = self.read_dir.unprotect(rtype, data)
        return rtype, data

    def send_record(self, rtype, data, version=None):
        if self.write_dir:
            data = self.write_dir.protect(rtype, data)
        v = self.version if version is None else version
        self.sock.sendall(bytes([rtype]) + v.to_bytes(2, "big") + len(data).to_bytes(2, "big") + data)

    def read_handshake(self, expected_type):
        rtype, data = self.read_record()
        if rtype != 22 or data[0] != expected_type:
            raise ValueError("expected handshake %d, got record %d %r" % (expected_type, rtype, data[:8]))
        self.transcript += data
        return data[4:]

    def run(self):
        hello = self.read_handshake(1)
        self.log.append("client_version %04x" % int.from_bytes(hello[0:2], "big"))
        cr = hello[2:34]
        sr = os.urandom(32)
        body = self.version.to_bytes(2, "big") + sr + bytes([32]) + os.urandom(32) + self.suite.to_bytes(2, "big") + b"\x00"
        if self.extensions is not None:
            body += self.extensions
        flight = handshake_message(2, body)
        chain = (len(self.cert).to_bytes(3, "big") + self.cert) * self.chain
        flight += handshake_message(11, len(chain).to_bytes(3, "big") + chain)
        if self.key_exchange is not None:
            flight += handshake_message(12, self.key_exchange)
        flight += handshake_message(14, b"")
        if self.hook:
            flight = self.hook(flight)
        self.transcript += flight
        # A flight longer than a record's largest plaintext goes in several records.
        for at in range(0, len(flight), 16384):
            self.send_record(22, flight[at:at + 16384])
        if self.hook or self.key_exchange is not None:
            self.drain()
            return
        kx = self.read_handshake(16)
        encrypted = kx[2:] if self.version > 0x0300 else kx
        block = pow(int.from_bytes(encrypted, "big"), self.d, self.n).to_bytes((self.n.bit_length() + 7) // 8, "big")
        pre = block[block.index(0, 2) + 1:]
        self.log.append("premaster_version %s" % pre[:2].hex())
        master = master_secret(self.version, pre, cr, sr)
        mac_name, mac_len = ("sha1", 20) if self.suite == 0x05 else ("md5", 16)
        kb = key_block(self.version, master, cr, sr, 2 * (mac_len + 16))
        cmac, smac = kb[:mac_len], kb[mac_len:2 * mac_len]
        ckey, skey = kb[2 * mac_len:2 * mac_len + 16], kb[2 * mac_len + 16:]
        rtype, data = self.read_record()
        if (rtype, data) != (20, b"\x01"):
            raise ValueError("expected ChangeCipherSpec")
        self.read_dir = Direction(self.version, mac_name, cmac, ckey)
        expected = finished(self.version, master, self.transcript, 2)
        got = self.read_handshake(20)
        if got != expected:
            raise ValueError("client Finished differs")
        self.send_record(20, b"\x01")
        self.write_dir = Direction(self.version, mac_name, smac, skey)
        self.send_record(22, handshake_message(20, finished(self.version, master, self.transcript, 1)))
        self.log.append("handshake done")
        if self.stall:
            self.stall_then_echo()
            return
        if self.split:
            self.split_records()
            return
        if self.relay:
            self.relay_to(self.relay)
            return
        if not self.http:
            # Closes at once; the client's own close_notify comes back.
            self.send_record(21, b"\x01\x00")
            rtype, data = self.read_record()
            self.log.append("client sent %d %s" % (rtype, data.hex()))
            return
        request = b""
        while b"\r\n\r\n" not in request:
            rtype, data = self.read_record()
            request += data
        length = b"" if self.declared is None else b"Content-Length: %d\r\n" % self.declared
        self.send_record(23, b"HTTP/1.0 200 OK\r\n" + length + b"\r\n" + self.body)
        if self.close_notify:
            self.send_record(21, b"\x01\x00")

    def client_send_queue(self):
        """The bytes the client's socket holds unsent (its tx_queue in /proc/net/tcp), or None."""
        port = "%04X" % self.sock.getpeername()[1]
        with open("/proc/net/tcp") as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[1].endswith(":" + port) and fields[1].startswith("0100007F"):
                    return int(fields[4].split(":")[0], 16)
        return None

    def stall_then_echo(self):
        """Reads nothing until the client's writer is stuck (its unsent bytes stop growing: the
        socket takes no more), asks for a renegotiation, then echoes the application data: a
        client that stops reading once the HelloRequest came would make this side stop too, and
        the echo would never end. The client must ignore the request, as its writes began while
        its reader waited, whether or not one is under way when the request comes (a loaded
        machine may leave the client without a core between two writes); this side refuses a
        ClientHello."""
        self.sock.settimeout(30)
        last, steady = None, 0
        for _ in range(600):
            time.sleep(0.1)
            queued = self.client_send_queue()
            steady = steady + 1 if queued and queued == last else 0
            last = queued
            if steady == 10:
                break
        self.log.append("client writer stuck" if steady == 10 else "client writer not stuck")
        self.send_record(22, handshake_message(0, b""))
        self.log.append("hello request sent")
        time.sleep(0.5)
        echoed = 0
        while echoed < self.stall:
            rtype, data = self.read_record()
            if rtype != 23:
                raise ValueError("expected application data, got record %d" % rtype)
            self.send_record(23, data)
            echoed += len(data)
        self.log.append("echoed %d" % echoed)
        self.send_record(21, b"\x01\x00")

    def split_records(self):
        """Logs the plaintext lengths of the records that carry the client's first self.split
        bytes, sends them back as one record and then a record of the largest plaintext (16384
        bytes of pattern i & 0xFF), each record in pieces that arrive apart (the header cut after
        3 bytes, the body in two)."""
        got, lengths = b"", []
        while len(got) < self.split:
            rtype, data = self.read_record()
            if rtype != 23:
                raise ValueError("expected application data, got record %d" % rtype)
            lengths.append(len(data))
            got += data
        self.log.append("client records %s" % " ".join(str(n) for n in lengths))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        for body in (got, bytes(i & 0xFF for i in range(16384))):
            record = bytes([23]) + self.version.to_bytes(2, "big")
            protected = self.write_dir.protect(23, body)
            record += len(protected).to_bytes(2, "big") + protected
            for piece in (record[:3], record[3:9], record[9:len(record) // 2], record[len(record) // 2:]):
                self.sock.sendall(piece)
                time.sleep(0.05)
        self.send_record(21, b"\x01\x00")

    def relay_to(self, port):
        """Carries the application data both ways between the client and a plain server on
        127.0.0.1:port (a TLS front for an HTTP server): the client's close_notify or end ends
        the way there, the server's end sends close_notify."""
        backend = socket.create_connection(("127.0.0.1", port))

        def back():
            try:
                while True:
                    data = backend.recv(16384)
                    if not data:
                        break
                    self.send_record(23, data)
                self.send_record(21, b"\x01\x00")
            except OSError:
                pass
        t = threading.Thread(target=back, daemon=True)
        t.start()
        try:
            while True:
                rtype, data = self.read_record()
                if rtype != 23:
                    break
                backend.sendall(data)
        except (EOFError, OSError, ValueError):
            pass
        try:
            backend.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        t.join(60)
        backend.close()
        self.log.append("relayed")

    def drain(self):
        """After a broken first flight: say no more (the client then meets the end of the
        stream wherever it waits) and read what it sends until it closes."""
        self.sock.settimeout(60)
        try:
            self.sock.shutdown(socket.SHUT_WR)
            while self.sock.recv(65536):
                pass
        except OSError:
            pass
