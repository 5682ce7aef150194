package com.mivo.security.pki;

/** One trusted root certificate with its protection domain. */
public final class TrustedKeyEntry {
    /** Sources: certs/DEVICE/, certs/SIM/WIM/trustedCertificates/, the SIM DF folder and the device stores. */
    public static final int SOURCE_DEVICE = 0;
    public static final int SOURCE_WIM = 1;
    public static final int SOURCE_SIM_DF = 2;

    X509Cert certificate;
    String domain;
    String rootKeyHash;
    String certHash;
    byte[] encodedBytes;
    final int source;
    final int flags;
    /** Where the bytes came from, for the log. */
    final String origin;

    TrustedKeyEntry(byte[] bytes, int source, int flags, String origin) {
        encodedBytes = bytes;
        this.source = source;
        this.flags = flags;
        this.origin = origin;
    }

    /** SOURCE_DEVICE, SOURCE_WIM or SOURCE_SIM_DF. */
    public int getSource() {
        return source;
    }

    /** The file the bytes came from. */
    public String getOrigin() {
        return origin;
    }

    public X509Cert getCertificate() {
        return certificate;
    }

    public String getDomain() {
        return domain;
    }

    public String getCertHash() {
        return certHash;
    }
}
