package com.mivo.security.pki;

import com.mivo.io.NativeFile;
import com.mivo.security.crypto.MimeBase64;
import com.mivo.util.Log;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

/**
 * The root certificates the system trusts, each with its protection domain: one store for suite
 * signing (usage mask 8, with the enabled settings of certs.dat, the domain map and operator and
 * manufacturer roots) and one for server authentication (mask 2). A certificate source that is
 * not a certificate is left out and logged; the others stand.
 */
public final class TrustedKeyStore {
    public static final int CODE_SIGNING = 8;
    public static final int SERVER_AUTH = 2;
    static final String SETTINGS_FILE = "certs.dat";
    static final String DOMAIN_MAP_FILE = "dommap.utf";

    private static TrustedKeyStore signing;
    private static TrustedKeyStore server;

    TrustedKeyEntry[] entries = new TrustedKeyEntry[0];
    Hashtable operatorKeys;
    Hashtable settings;
    TrustedKeyEntry manufacturerRoot;

    private TrustedKeyStore() {
    }

    public static synchronized TrustedKeyStore getInstance() {
        if (signing == null) {
            signing = new TrustedKeyStore();
            signing.build(CODE_SIGNING);
        }
        return signing;
    }

    public static synchronized TrustedKeyStore getServerInstance() {
        if (server == null) {
            server = new TrustedKeyStore();
            server.build(SERVER_AUTH);
        }
        return server;
    }

    /** Domain codes of the protection domains. */
    static int domainCode(String domain) {
        return "trusted".equals(domain) ? 1 : "operator".equals(domain) ? 2 : "manufacturer".equals(domain) ? 3 : 0;
    }

    static String hashText(byte[] sha1) {
        return MimeBase64.encode(sha1).trim();
    }

    private void build(int mask) {
        boolean files = (mask & CODE_SIGNING) != 0;
        Hashtable domainMap = new Hashtable(16);
        if (files) {
            settings = new Hashtable(16);
            operatorKeys = new Hashtable(16);
            loadSettings();
            String[] pairs = CertificateSources.readRecords(DOMAIN_MAP_FILE);
            for (int i = 0; pairs != null && i + 1 < pairs.length; i += 2) {
                domainMap.put(pairs[i], pairs[i + 1]);
            }
        }
        Vector sources = CertificateSources.list();
        Vector accepted = new Vector(sources.size());
        Hashtable seen = new Hashtable(16);
        for (int i = 0; i < sources.size(); i++) {
            TrustedKeyEntry e = (TrustedKeyEntry) sources.elementAt(i);
            try {
                e.certificate = new X509Cert(e.encodedBytes);
            } catch (IOException bad) {
                Log.line("TrustedKeyStore: skipping " + e.origin + ": " + bad.getMessage());
                continue;
            }
            e.certHash = hashText(X509Cert.sha1(e.encodedBytes));
            e.encodedBytes = null;
            int usage = e.certificate.getExtendedKeyUsageBits();
            if (usage != -1 && (usage & mask) != mask) {
                continue;
            }
            if (seen.containsKey(e.certHash)) {
                continue;
            }
            String mapped = (String) domainMap.get(e.certHash);
            e.domain = mapped != null ? mapped : "trusted";
            if (files) {
                int code = domainCode(e.domain);
                if (e.source == TrustedKeyEntry.SOURCE_DEVICE && code == 1 && mapped == null) {
                    continue;
                }
                if (code == 2) {
                    byte[] keyHash = e.certificate.getKeyHash();
                    if (keyHash != null) {
                        e.rootKeyHash = hashText(keyHash);
                        operatorKeys.put(e.rootKeyHash, e);
                    }
                } else if (code == 3) {
                    if (manufacturerRoot != null) {
                        accepted.removeElement(manufacturerRoot);
                    }
                    manufacturerRoot = e;
                }
            }
            seen.put(e.certHash, e);
            accepted.addElement(e);
        }
        entries = new TrustedKeyEntry[accepted.size()];
        accepted.copyInto(entries);
    }

    private void loadSettings() {
        byte[] bytes;
        try {
            bytes = CertificateSources.readFileBytes(CertificateSources.securityRoot() + SETTINGS_FILE);
        } catch (IOException missing) {
            return;
        }
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        try {
            while (true) {
                String hash = in.readUTF();
                boolean enabled = in.readBoolean();
                settings.put(hash, enabled ? Boolean.TRUE : Boolean.FALSE);
            }
        } catch (EOFException end) {
            // A truncated last record is dropped; the complete ones stand.
        } catch (IOException e) {
            Log.trace(e);
        }
    }

    public TrustedKeyEntry[] getEntries() {
        return entries;
    }

    public X509Cert[] findCertsBySubject(String subjectText) {
        Vector found = new Vector(2);
        for (int i = 0; i < entries.length; i++) {
            TrustedKeyEntry e = entries[i];
            if (e.certificate.getSubject().equals(subjectText) && (settings == null || !settings.containsKey(e.certHash))) {
                found.addElement(e.certificate);
            }
        }
        X509Cert[] out = new X509Cert[found.size()];
        found.copyInto(out);
        return out;
    }

    public TrustedKeyEntry[] entriesOfDomain(String domain) {
        Vector found = new Vector(4);
        for (int i = 0; i < entries.length; i++) {
            if (entries[i].domain.equals(domain)) {
                found.addElement(entries[i]);
            }
        }
        TrustedKeyEntry[] out = new TrustedKeyEntry[found.size()];
        found.copyInto(out);
        return out;
    }

    private TrustedKeyEntry entryOf(X509Cert c) {
        for (int i = 0; i < entries.length; i++) {
            if (entries[i].certificate.equals(c)) {
                return entries[i];
            }
        }
        return null;
    }

    public String domainOf(X509Cert c) {
        TrustedKeyEntry e = entryOf(c);
        return e == null ? null : e.domain;
    }

    public String rootKeyHashOf(X509Cert c) {
        TrustedKeyEntry e = entryOf(c);
        return e == null ? null : e.rootKeyHash;
    }

    public String certHashOf(X509Cert c) {
        TrustedKeyEntry e = entryOf(c);
        return e == null ? null : e.certHash;
    }

    public static String signerDisplayName(String domain, X509Cert signer, X509Cert root) {
        boolean byRoot = "operator".equals(domain) || "manufacturer".equals(domain);
        return (byRoot ? root : signer).getOrganisationAndCountry();
    }

    /** 1 accepted, 2 unknown operator root key, 3 root disabled, 4 manufacturer root mismatch. */
    public int checkRootKey(String rootKeyHash, String certHash, String domain) {
        int code = domainCode(domain);
        if (code == 2) {
            if (rootKeyHash == null) {
                throw new SecurityException("Missing root key hash");
            }
            return operatorKeys != null && operatorKeys.containsKey(rootKeyHash) ? 1 : 2;
        }
        if (code == 3 && (manufacturerRoot == null || !manufacturerRoot.certHash.equals(certHash))) {
            return 4;
        }
        return settings != null && Boolean.FALSE.equals(settings.get(certHash)) ? 3 : 1;
    }

    public boolean hasNoSetting(TrustedKeyEntry e) {
        return settings == null || !settings.containsKey(e.certHash);
    }

    public boolean isEnabled(TrustedKeyEntry e) {
        Boolean b = settings == null ? null : (Boolean) settings.get(e.certHash);
        return b == null || b.booleanValue();
    }

    public String domainOfEntry(TrustedKeyEntry e) {
        return e.domain;
    }

    public String describeEntry(TrustedKeyEntry e) {
        return e.certificate.getOrganisationAndCountry() + " " + e.certificate.getSerialNumber();
    }

    public void changeSetting(TrustedKeyEntry e, boolean clear, boolean enabled) {
        if (settings == null) {
            settings = new Hashtable(16);
        }
        if (clear) {
            settings.remove(e.certHash);
        } else {
            settings.put(e.certHash, enabled ? Boolean.TRUE : Boolean.FALSE);
        }
    }

    public synchronized boolean save() {
        NativeFile file = null;
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            DataOutputStream out = new DataOutputStream(bytes);
            Enumeration keys = settings.keys();
            while (keys.hasMoreElements()) {
                String hash = (String) keys.nextElement();
                out.writeUTF(hash);
                out.writeBoolean(((Boolean) settings.get(hash)).booleanValue());
            }
            out.close();
            try {
                file = NativeFile.open(CertificateSources.securityRoot() + SETTINGS_FILE, NativeFile.MODE_WRITE);
            } catch (IOException e) {
                throw new IOException(SETTINGS_FILE);
            }
            file.truncate(0);
            byte[] b = bytes.toByteArray();
            file.write(b, 0, b.length);
            return true;
        } catch (IOException e) {
            Log.trace(e);
            return false;
        } finally {
            if (file != null) {
                try {
                    file.close();
                } catch (IOException ignored) {
                    // Closing is all that is left.
                }
            }
        }
    }
}
