package com.mivo.security.ssl;

import java.util.Vector;

import com.mivo.security.crypto.SecureRandom;
import com.mivo.security.pki.ChainVerifier;
import com.mivo.security.pki.X500Name;
import com.mivo.security.pki.X509Cert;

/**
 * What one connection may use: enabled suites (in ClientHello order), random source, version
 * range, chain verifier and the session cache. The default suites are the supported level-5 ones
 * without the export suites: a client that offers them can be talked down to a 512-bit key.
 */
public final class SSLContext {
    public static final int SSL30 = 0x0300;
    public static final int TLS10 = 0x0301;

    public CipherSuiteList enabledSuites;
    public SslSessionCache sessionCache;
    public SecureRandom random;
    /**
     * When set, an end of the socket stream between two records ends the application's input
     * like a close_notify. Off by default: such an end may be a truncation by an attacker.
     */
    public boolean eofIsEnd;
    public final int[] versions = { SSL30, TLS10 };
    public ChainVerifier chainVerifier;
    final Vector credentials = new Vector(10);

    public SSLContext() {
        this(null, null);
    }

    public SSLContext(SecureRandom random, CipherSuiteList suites) {
        this.random = random != null ? random : SslProvider.getInstance().newSecureRandom();
        if (suites == null) {
            suites = CipherSuiteList.create(CipherSuiteList.LEVEL5);
            suites.removeExportable();
        }
        enabledSuites = suites;
        sessionCache = SslSessionCache.getInstance();
        chainVerifier = new ChainVerifier();
    }

    public void addTrustedCertificate(X509Cert cert) {
        if (chainVerifier != null) {
            chainVerifier.addTrusted(cert);
        }
    }

    /** Credentials for a CertificateRequest; this system holds none, so the answer is empty. */
    public X509Cert[] chooseClientCredentials(X500Name[] authorities, byte[] types) {
        return new X509Cert[0];
    }

    public String toString() {
        StringBuffer b = new StringBuffer("Enabled cipher suites: \n");
        b.append(enabledSuites.toString("  "));
        b.append("\nAvailable certificates:\n");
        if (credentials.size() == 0) {
            b.append("None\n");
        }
        for (int i = 0; i < credentials.size(); i++) {
            b.append(credentials.elementAt(i)).append('\n');
        }
        return b.toString();
    }
}
