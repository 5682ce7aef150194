package com.mivo.security.ssl;

import com.mivo.security.pki.X509Cert;

/**
 * The resumable state of a negotiated session: suite, id, peer chain, master secret, version.
 * Valid from the end of its handshake until invalidated or older than the cache's lifetime.
 * Shared between the connections to one address; valid is written without a lock.
 */
public final class SslSession {
    public CipherSuite suite = CipherSuite.NULL_WITH_NULL_NULL;
    public SslSessionId id = new SslSessionId();
    public X509Cert[] peerCertificates;
    public byte[] masterSecret;
    public int version;
    public volatile boolean valid;
    public final long creationTime = System.currentTimeMillis();

    public SslSession(int version) {
        this.version = version;
    }

    public void invalidate() {
        valid = false;
    }

    public String toString() {
        StringBuffer b = new StringBuffer();
        if (peerCertificates != null) {
            b.append("Peer Certificate: ").append(arrayText(peerCertificates)).append('\n');
        }
        b.append("Creation time: ").append(creationTime).append('\n');
        b.append("Valid: ").append(valid ? "yes" : "no").append('\n');
        b.append("Cipher suite: ").append(suite.name).append('\n');
        b.append("SessionID: ").append(id).append('\n');
        return b.toString();
    }

    private static String arrayText(Object[] a) {
        StringBuffer b = new StringBuffer("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                b.append(", ");
            }
            b.append(a[i]);
        }
        return b.append(']').toString();
    }
}
