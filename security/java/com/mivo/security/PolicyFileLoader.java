package com.mivo.security;

import com.mivo.security.pki.CertificateSources;
import com.mivo.security.pki.TrustedKeyEntry;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.util.Vector;

/**
 * The security configuration a device can change without a new build, all under the security
 * root ("Ams.securityroot", else "File.basedir", used as a prefix): "policy.utf" (levels per
 * domain), "dommap.utf" (certificate fingerprint to domain) and the certificate folders. Both
 * files are sequences of writeUTF records, one record a line. The reading itself is shared with
 * the trusted key store (CertificateSources).
 */
public final class PolicyFileLoader {
    public static final String POLICY_FILE = "policy.utf";
    public static final String DOMAIN_MAP_FILE = "dommap.utf";

    private static final PolicyFileLoader instance = new PolicyFileLoader();

    private Vector certificates;

    private PolicyFileLoader() {
    }

    public static PolicyFileLoader getInstance() {
        return instance;
    }

    /** The security root; IOException "no Ams.securityroot and no File.basedir found" when neither is set. */
    public String securityRoot() throws IOException {
        return CertificateSources.securityRoot();
    }

    /** A whole file; IOException path + " not found or not readable". */
    public byte[] readFileBytes(String path) throws IOException {
        return CertificateSources.readFileBytes(path);
    }

    /** The policy file's records, for SuitePermissions.parsePolicy. */
    public DataInputStream readPolicy() throws IOException {
        return new DataInputStream(new ByteArrayInputStream(readFileBytes(securityRoot() + POLICY_FILE)));
    }

    /** The domain map's lines, trimmed, without empty ones and comments; null when it cannot be read. */
    public String[] readDomainMap() {
        return CertificateSources.readRecords(DOMAIN_MAP_FILE);
    }

    /**
     * The certificate source at index, in the order of the certificate folders and then the
     * device's stores; index 0 reads them afresh. Past the end, or negative: null.
     */
    public synchronized TrustedKeyEntry certificateSource(int index) {
        if (index == 0 || certificates == null) {
            certificates = CertificateSources.list();
        }
        if (index < 0 || index >= certificates.size()) {
            return null;
        }
        return (TrustedKeyEntry) certificates.elementAt(index);
    }
}
