package com.mivo.security.ssl;

import java.io.IOException;

import com.mivo.security.crypto.ArrayUtil;
import com.mivo.security.crypto.ByteUtil;

/** A session identifier as the server sent it (at most 32 bytes on the wire). */
public final class SslSessionId {
    final byte[] id;

    public SslSessionId() {
        this(new byte[0]);
    }

    SslSessionId(byte[] id) {
        this.id = id;
    }

    public static SslSessionId read(RecordInput in) throws IOException {
        return new SslSessionId(in.readVector8());
    }

    public void write(RecordOutput out) throws IOException {
        out.writeVector8(id);
    }

    public int length() {
        return id.length;
    }

    public boolean isEmpty() {
        return id.length == 0;
    }

    public boolean equals(Object o) {
        if (!(o instanceof SslSessionId)) {
            return false;
        }
        return ArrayUtil.equals(id, ((SslSessionId) o).id);
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < id.length; i++) {
            h += id[i] & 0xFF;
            h = (h << 3) | (h >> 29);
        }
        return h;
    }

    public String toString() {
        return "id: " + ByteUtil.toHex(id);
    }

    /** The first 8 bytes (or fewer) in hexadecimal, then "...". */
    public String abbreviated() {
        return ByteUtil.toHex(id, 0, id.length < 8 ? id.length : 8) + "...";
    }
}
