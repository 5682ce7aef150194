package com.mivo.security.ssl;

import com.mivo.security.crypto.Hmac;
import com.mivo.security.crypto.MessageDigest;

/**
 * The MAC of one direction's records: SSL 3.0's nested hash with pads, or TLS 1.0's HMAC over
 * sequence number and header. The 64-bit sequence number counts the records MACed since this
 * object was made (one per ChangeCipherSpec).
 */
public final class RecordMac {
    final int version;
    private final byte[] secret;
    final byte[] sequence = new byte[8];
    private final byte[] pad1;
    private final byte[] pad2;
    private final MessageDigest digest;
    private final Hmac hmac;
    final int macLength;
    private final byte[] header = new byte[5];

    /** SSL 3.0: digest with the MAC secret and the digest's pads. */
    public RecordMac(MessageDigest digest, byte[] secret, byte[] pad1, byte[] pad2) {
        version = 0x0300;
        this.digest = digest;
        this.secret = secret;
        this.pad1 = pad1;
        this.pad2 = pad2;
        hmac = null;
        macLength = digest.getDigestLength();
    }

    /** TLS 1.0: an HMAC keyed with the MAC secret. */
    public RecordMac(Hmac hmac) {
        version = 0x0301;
        this.hmac = hmac;
        digest = null;
        secret = null;
        pad1 = null;
        pad2 = null;
        macLength = hmac.getMacLength();
    }

    public int macLength() {
        return macLength;
    }

    /** The MAC of len bytes at off of a record whose header is at buf[0..2]; advances the sequence. */
    public byte[] computeMac(byte[] buf, int off, int len) {
        byte[] mac = new byte[macLength];
        if (hmac == null) {
            digest.update(secret);
            digest.update(pad1);
            digest.update(sequence);
            header[0] = buf[0];
            header[1] = (byte) (len >> 8);
            header[2] = (byte) len;
            digest.update(header, 0, 3);
            digest.update(buf, off, len);
            byte[] inner = digest.digest();
            digest.update(secret);
            digest.update(pad2);
            digest.update(inner);
            digest.finish(mac, 0);
        } else {
            hmac.update(sequence);
            header[0] = buf[0];
            header[1] = buf[1];
            header[2] = buf[2];
            header[3] = (byte) (len >> 8);
            header[4] = (byte) len;
            hmac.update(header, 0, 5);
            hmac.update(buf, off, len);
            hmac.doFinal(mac, 0);
        }
        increment(sequence);
        return mac;
    }

    static void increment(byte[] counter) {
        for (int i = counter.length - 1; i >= 0; i--) {
            if (++counter[i] != 0) {
                return;
            }
        }
    }

    /** Writes the MAC behind the len bytes at off; answers len + the MAC length. */
    public int appendMac(byte[] buf, int off, int len) {
        byte[] mac = computeMac(buf, off, len);
        System.arraycopy(mac, 0, buf, off + len, macLength);
        return len + macLength;
    }

    /** The data length when the last MAC-length bytes are the MAC of the rest; -1 otherwise. */
    public int checkMac(byte[] buf, int off, int len) {
        int data = len - macLength;
        if (data < 0) {
            // Too short to hold a MAC: counts as a bad MAC (the sequence still advances).
            increment(sequence);
            return -1;
        }
        byte[] mac = computeMac(buf, off, data);
        int diff = 0;
        for (int i = 0; i < macLength; i++) {
            diff |= mac[i] ^ buf[off + data + i];
        }
        return diff == 0 ? data : -1;
    }
}
