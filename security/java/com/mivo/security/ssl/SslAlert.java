package com.mivo.security.ssl;

import java.io.IOException;

import com.mivo.security.crypto.ByteUtil;

/** The two-byte alert message: level (1 warning, 2 fatal) and description. */
public final class SslAlert {
    public static final int WARNING = 1;
    public static final int FATAL = 2;

    public static final int CLOSE_NOTIFY = 0;
    public static final int UNEXPECTED_MESSAGE = 10;
    public static final int BAD_RECORD_MAC = 20;
    public static final int RECORD_OVERFLOW = 22;
    public static final int HANDSHAKE_FAILURE = 40;
    public static final int NO_CERTIFICATE = 41;
    public static final int BAD_CERTIFICATE = 42;
    public static final int CERTIFICATE_UNKNOWN = 46;
    public static final int ILLEGAL_PARAMETER = 47;
    public static final int DECODE_ERROR = 50;
    public static final int DECRYPT_ERROR = 51;
    public static final int PROTOCOL_VERSION = 70;
    public static final int INTERNAL_ERROR = 80;

    private static final int[] CODES = {
        0, 10, 20, 21, 22, 30, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 60, 70, 71, 80, 90, 100 };
    private static final String[] NAMES = {
        "close notify", "unexpected message", "bad record mac", "decryption failed", "record overflow",
        "decompression failure", "handshake failure", "no certificate", "bad certificate",
        "unsupported certificate", "certificate revoked", "certificate expired", "certificate unknown",
        "illegal parameter", "unknown ca", "access denied", "decode error", "decrypt error",
        "export restriction", "protocol version", "insufficient security", "internal error", "user canceled",
        "no renegotiation" };

    public final int level;
    public final int description;

    SslAlert(int level, int description) {
        this.level = level;
        this.description = description;
    }

    /**
     * The alert as sent under record version: SSL 3.0 knows fewer descriptions and gets
     * handshake_failure for the TLS-only ones.
     */
    public static SslAlert create(int version, int level, int description) {
        if (version < 0x0300) {
            throw new RuntimeException("Invalid protocol version " + versionText(version));
        }
        if (version == 0x0300 && (description == 22 || description == 51 || description == 60 || description == 70
                                  || description == 80)) {
            description = HANDSHAKE_FAILURE;
        }
        return new SslAlert(level, description);
    }

    /** A version in the hexadecimal byte form of messages (leading zero bytes dropped). */
    static String versionText(int version) {
        byte[] b = { (byte) (version >> 24), (byte) (version >> 16), (byte) (version >> 8), (byte) version };
        int from = 0;
        while (from < 3 && b[from] == 0) {
            from++;
        }
        return ByteUtil.toHex(b, from, 4 - from);
    }

    public static SslAlert read(RecordInput in) throws IOException {
        int level = in.readUint8();
        return new SslAlert(level, in.readUint8());
    }

    public void write(RecordOutput out) throws IOException {
        out.writeUint8(level);
        out.writeUint8(description);
    }

    public static String descriptionName(int description) {
        for (int i = 0; i < CODES.length; i++) {
            if (CODES[i] == description) {
                return NAMES[i];
            }
        }
        return "Unknown alert type " + description;
    }

    public String toString() {
        String head = level == WARNING ? "Alert Warning: " : level == FATAL ? "Alert Fatal: "
            : "Unknown alert level " + level + ":";
        return head + descriptionName(description);
    }
}
