package com.mivo.security.ssl;

import java.util.Hashtable;

import com.mivo.security.crypto.ByteUtil;

/**
 * One SSL/TLS cipher suite: name, 16-bit id, key exchange, bulk cipher, MAC and the key-material
 * sizes of the key derivation. The fixed table below is registered when the class initialises:
 * into the id index, the list of all suites (table order) and two preference lists (level 4 and
 * up, level 5), kept ordered by insertOrdered.
 */
public final class CipherSuite {
    /** Cipher modes of the record layer. */
    public static final int STREAM = 1;
    public static final int BLOCK = 2;

    private static final String RC4 = "RC4/ECB/NoPadding";
    private static final String RC2 = "RC2/CBC/NoPadding";
    private static final String IDEA = "IDEA/CBC/NoPadding";
    private static final String DES = "DES/CBC/NoPadding";
    private static final String DES3 = "DESede/CBC/NoPadding";
    private static final String AES = "AES/CBC/NoPadding";
    private static final String NULL = "NULL";

    static final Hashtable byId = new Hashtable(16);
    static final CipherSuiteList all = new CipherSuiteList();
    static final CipherSuiteList level4 = new CipherSuiteList();
    static final CipherSuiteList level5 = new CipherSuiteList();

    /** The suite of a session that has not negotiated anything yet. */
    public static final CipherSuite NULL_WITH_NULL_NULL = register(0x00, "SSL_NULL_WITH_NULL_NULL", NULL, 0, 0, 0, 512, 3);

    static {
        register(0x01, "SSL_RSA_WITH_NULL_MD5", NULL, 0, 0, 0, -1, 4);
        register(0x02, "SSL_RSA_WITH_NULL_SHA", NULL, 0, 0, 0, -1, 4);
        register(0x03, "SSL_RSA_EXPORT_WITH_RC4_40_MD5", RC4, 5, 16, 0, 512, 5);
        register(0x04, "SSL_RSA_WITH_RC4_128_MD5", RC4, 16, 16, 0, -1, 5);
        register(0x05, "SSL_RSA_WITH_RC4_128_SHA", RC4, 16, 16, 0, -1, 5);
        register(0x06, "SSL_RSA_EXPORT_WITH_RC2_CBC_40_MD5", RC2, 5, 16, 8, 512, 5);
        register(0x07, "SSL_RSA_WITH_IDEA_CBC_SHA", IDEA, 16, 16, 8, -1, 5);
        register(0x08, "SSL_RSA_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 5);
        register(0x09, "SSL_RSA_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 5);
        register(0x0A, "SSL_RSA_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 5);
        register(0x0B, "SSL_DH_DSS_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 5);
        register(0x0C, "SSL_DH_DSS_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 5);
        register(0x0D, "SSL_DH_DSS_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 5);
        register(0x0E, "SSL_DH_RSA_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 5);
        register(0x0F, "SSL_DH_RSA_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 5);
        register(0x10, "SSL_DH_RSA_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 5);
        register(0x11, "SSL_DHE_DSS_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 5);
        register(0x12, "SSL_DHE_DSS_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 5);
        register(0x13, "SSL_DHE_DSS_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 5);
        register(0x14, "SSL_DHE_RSA_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 5);
        register(0x15, "SSL_DHE_RSA_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 5);
        register(0x16, "SSL_DHE_RSA_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 5);
        register(0x17, "SSL_DH_anon_EXPORT_WITH_RC4_40_MD5", RC4, 5, 16, 0, 512, 4);
        register(0x18, "SSL_DH_anon_WITH_RC4_128_MD5", RC4, 16, 16, 0, -1, 4);
        register(0x19, "SSL_DH_anon_EXPORT_WITH_DES40_CBC_SHA", DES, 5, 8, 8, 512, 4);
        register(0x1A, "SSL_DH_anon_WITH_DES_CBC_SHA", DES, 8, 8, 8, -1, 4);
        register(0x1B, "SSL_DH_anon_WITH_3DES_EDE_CBC_SHA", DES3, 24, 24, 8, -1, 4);
        register(0x62, "SSL_RSA_EXPORT1024_WITH_DES_CBC_SHA", DES, 8, 8, 8, 1024, 5);
        register(0x63, "SSL_DHE_DSS_EXPORT1024_WITH_DES_CBC_SHA", DES, 8, 8, 8, 1024, 5);
        register(0x64, "SSL_RSA_EXPORT1024_WITH_RC4_56_SHA", RC4, 7, 16, 0, 1024, 5);
        register(0x65, "SSL_DHE_DSS_EXPORT1024_WITH_RC4_56_SHA", RC4, 7, 16, 0, 1024, 5);
        register(0x66, "SSL_DHE_DSS_WITH_RC4_128_SHA", RC4, 16, 16, 0, -1, 5);
        register(0x2F, "SSL_RSA_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x30, "SSL_DH_DSS_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x31, "SSL_DH_RSA_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x32, "SSL_DHE_DSS_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x33, "SSL_DHE_RSA_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x34, "SSL_DH_anon_WITH_AES_128_CBC_SHA", AES, 16, 16, 16, -1, 4);
        register(0x35, "SSL_RSA_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
        register(0x36, "SSL_DH_DSS_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
        register(0x37, "SSL_DH_RSA_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
        register(0x38, "SSL_DHE_DSS_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
        register(0x39, "SSL_DHE_RSA_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
        register(0x3A, "SSL_DH_anon_WITH_AES_256_CBC_SHA", AES, 32, 32, 16, -1, 4);
    }

    public final String name;
    public final String keyExchange;
    public final String cipher;
    public final String mac;
    public final int id;
    public final int keyBytes;
    public final int expandedKeyBytes;
    public final int ivBytes;
    /** Largest RSA modulus in bits of an export suite's key exchange; -1 for none. */
    public final int exportLimit;
    final int level;

    private CipherSuite(int id, String name, String cipher, int keyBytes, int expandedKeyBytes, int ivBytes,
                        int exportLimit, int level) {
        this.id = id;
        this.name = name;
        this.cipher = cipher;
        this.keyBytes = keyBytes;
        this.expandedKeyBytes = expandedKeyBytes;
        this.ivBytes = ivBytes;
        this.exportLimit = exportLimit;
        this.level = level;
        int with = name.indexOf("_WITH_");
        keyExchange = with > 0 ? name.substring(name.indexOf('_') + 1, with) : NULL;
        mac = with > 0 ? name.substring(name.lastIndexOf('_') + 1) : NULL;
    }

    private static CipherSuite register(int id, String name, String cipher, int keyBytes, int expanded, int iv,
                                        int limit, int level) {
        CipherSuite s = new CipherSuite(id, name, cipher, keyBytes, expanded, iv, limit, level);
        Integer key = new Integer(id);
        if (byId.containsKey(key)) {
            return (CipherSuite) byId.get(key);
        }
        byId.put(key, s);
        all.add(s);
        if (level >= 4) {
            level4.insertOrdered(s);
        }
        if (level >= 5) {
            level5.insertOrdered(s);
        }
        return s;
    }

    /** The registered suite of id; an unknown id is registered as a suite that is never supported. */
    public static synchronized CipherSuite lookup(int id) {
        CipherSuite s = (CipherSuite) byId.get(new Integer(id));
        if (s == null) {
            s = new CipherSuite(id, "Unknown Ciphersuite with ID 0x" + hexId(id), NULL, 0, 0, 0, -1, 0);
            byId.put(new Integer(id), s);
            all.add(s);
        }
        return s;
    }

    static String hexId(int id) {
        byte[] b = { (byte) (id >> 8), (byte) id };
        return b[0] == 0 ? ByteUtil.toHex(b, 1, 1) : ByteUtil.toHex(b);
    }

    public boolean isExportable() {
        return cipher.equals(NULL) || exportLimit != -1;
    }

    public int macLength() {
        return mac.equals("MD5") ? 16 : mac.equals("SHA") ? 20 : 0;
    }

    /** The record layer's cipher mode. */
    public int cipherType() {
        return ivBytes != 0 ? BLOCK : STREAM;
    }

    /** True when this system has every algorithm the suite needs. */
    public boolean isSupported() {
        if (mac.equals(NULL)) {
            return false;
        }
        if (!cipher.equals(NULL) && !SslProvider.isAvailable(cipher)) {
            return false;
        }
        boolean matched = false;
        if (keyExchange.startsWith("RSA") || keyExchange.startsWith("DHE_RSA") || keyExchange.startsWith("DH_RSA")) {
            matched = true;
            if (!SslProvider.isAvailable("RSA")) {
                return false;
            }
        }
        if (keyExchange.startsWith("DHE_DSS") || keyExchange.startsWith("DH_DSS")) {
            matched = true;
            if (!SslProvider.isAvailable("DSA")) {
                return false;
            }
        }
        if (keyExchange.startsWith("DH")) {
            matched = true;
            if (!SslProvider.isAvailable("DH")) {
                return false;
            }
        }
        return matched;
    }

    /** The preference order of the lists: true when this suite goes before e. */
    boolean goesBefore(CipherSuite e) {
        boolean first;
        if (keyBytes != e.keyBytes) {
            first = keyBytes > e.keyBytes;
        } else if (limitRank(exportLimit) != limitRank(e.exportLimit)) {
            first = limitRank(exportLimit) > limitRank(e.exportLimit);
        } else if (mac.equals("SHA") && e.mac.equals("MD5")) {
            first = true;
        } else {
            first = !keyExchange.startsWith("DH_") && e.keyExchange.startsWith("DH_");
        }
        boolean anon = keyExchange.startsWith("DH_anon");
        boolean otherAnon = e.keyExchange.startsWith("DH_anon");
        if (anon && !otherAnon && !e.cipher.equals(NULL)) {
            first = false;
        } else if (otherAnon && !anon && !cipher.equals(NULL)) {
            first = true;
        }
        return first;
    }

    private static int limitRank(int limit) {
        return limit == -1 ? 10000 : limit;
    }

    public String toString() {
        return name;
    }

    public boolean equals(Object o) {
        return o instanceof CipherSuite && ((CipherSuite) o).id == id;
    }

    public int hashCode() {
        return id;
    }
}
