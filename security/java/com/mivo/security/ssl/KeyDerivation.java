package com.mivo.security.ssl;

import com.mivo.security.crypto.ByteUtil;
import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.CryptoBag;
import com.mivo.security.crypto.Hmac;
import com.mivo.security.crypto.MessageDigest;
import com.mivo.security.crypto.SecureRandom;

/**
 * The published SSL 3.0 and TLS 1.0 constructions: the TLS PRF, the master secret, the key
 * block and its split into MAC secrets, keys and IVs, the record MACs and ciphers made from
 * them, and the Finished verify data. Version 0x0300 selects SSL 3.0, anything above TLS 1.0.
 */
public final class KeyDerivation {
    static final byte[] MASTER_SECRET = ByteUtil.asciiBytes("master secret");
    static final byte[] KEY_EXPANSION = ByteUtil.asciiBytes("key expansion");
    static final byte[] CLIENT_WRITE_KEY = ByteUtil.asciiBytes("client write key");
    static final byte[] SERVER_WRITE_KEY = ByteUtil.asciiBytes("server write key");
    static final byte[] IV_BLOCK = ByteUtil.asciiBytes("IV block");
    static final byte[] CLIENT_FINISHED = ByteUtil.asciiBytes("client finished");
    static final byte[] SERVER_FINISHED = ByteUtil.asciiBytes("server finished");
    static final byte[] CLNT = ByteUtil.asciiBytes("CLNT");
    static final byte[] SRVR = ByteUtil.asciiBytes("SRVR");
    static final byte[] MD5_PAD1 = fill(48, 0x36);
    static final byte[] MD5_PAD2 = fill(48, 0x5C);
    static final byte[] SHA_PAD1 = fill(40, 0x36);
    static final byte[] SHA_PAD2 = fill(40, 0x5C);

    /** Finished senders and the certificate-verify hash forms. */
    public static final int SERVER = 1;
    public static final int CLIENT = 2;
    public static final int MD5_AND_SHA = 3;
    public static final int SHA_ONLY = 4;

    private KeyDerivation() {
    }

    private static byte[] fill(int n, int value) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) value;
        }
        return b;
    }

    static byte[] concat(byte[] a, byte[] b) {
        return ByteUtil.concat(a, b);
    }

    /** TLS 1.0's PRF: P_MD5 over the first half of secret XOR P_SHA1 over the second half. */
    public static byte[] prf(byte[] secret, byte[] label, byte[] seed, int length) {
        byte[] labelSeed = concat(label, seed);
        int half = (secret.length + 1) / 2;
        byte[] s1 = new byte[half];
        byte[] s2 = new byte[half];
        System.arraycopy(secret, 0, s1, 0, half);
        System.arraycopy(secret, secret.length - half, s2, 0, half);
        byte[] md5 = pHash("HmacMD5", s1, labelSeed, length);
        byte[] sha = pHash("HmacSHA1", s2, labelSeed, length);
        byte[] out = new byte[length];
        for (int i = 0; i < length; i++) {
            out[i] = (byte) (md5[i] ^ sha[i]);
        }
        zero(md5);
        zero(sha);
        zero(s1);
        zero(s2);
        return out;
    }

    private static void zero(byte[] b) {
        for (int i = 0; i < b.length; i++) {
            b[i] = 0;
        }
    }

    private static byte[] pHash(String name, byte[] secret, byte[] seed, int length) {
        try {
            Hmac mac = SslProvider.getInstance().getMac(name, secret);
            int l = mac.getMacLength();
            int blocks = (length - 1) / l + 1;
            byte[] out = new byte[blocks * l];
            byte[] a = seed;
            for (int i = 0; i < blocks; i++) {
                mac.update(a);
                a = mac.doFinal();
                mac.update(a);
                mac.update(seed);
                mac.doFinal(out, i * l);
            }
            return out;
        } catch (Exception e) {
            throw new RuntimeException(e.toString());
        }
    }

    /** SSL 3.0's salt of step i: i bytes of 'A' + i - 1. */
    static byte[] salt(int i) {
        return fill(i, 0x40 + i);
    }

    /** SSL 3.0: MD5(secret ‖ SHA-1(salt(i) ‖ secret ‖ r1 ‖ r2)) for i = 1, 2, ..., cut to length. */
    static byte[] ssl3Blocks(byte[] secret, byte[] r1, byte[] r2, int length) {
        MessageDigest md5 = digest("MD5");
        MessageDigest sha = digest("SHA");
        int blocks = (length + 15) / 16;
        byte[] out = new byte[blocks * 16];
        for (int i = 1; i <= blocks; i++) {
            sha.update(salt(i));
            sha.update(secret);
            sha.update(r1);
            sha.update(r2);
            md5.update(secret);
            md5.update(sha.digest());
            md5.finish(out, (i - 1) * 16);
        }
        return out;
    }

    static MessageDigest digest(String name) {
        try {
            return SslProvider.getInstance().getDigest(name);
        } catch (Exception e) {
            throw new RuntimeException("No implementation for SHA or MD5: " + e.getMessage());
        }
    }

    public static byte[] masterSecret(int version, byte[] preMaster, byte[] clientRandom, byte[] serverRandom) {
        if (version > 0x0300) {
            return prf(preMaster, MASTER_SECRET, concat(clientRandom, serverRandom), 48);
        }
        byte[] b = ssl3Blocks(preMaster, clientRandom, serverRandom, 48);
        byte[] out = new byte[48];
        System.arraycopy(b, 0, out, 0, 48);
        return out;
    }

    /** The key block: at least length bytes (SSL 3.0 makes whole 16-byte blocks). */
    public static byte[] keyBlock(int version, byte[] master, byte[] clientRandom, byte[] serverRandom, int length) {
        if (version > 0x0300) {
            return prf(master, KEY_EXPANSION, concat(serverRandom, clientRandom), length);
        }
        return ssl3Blocks(master, serverRandom, clientRandom, length);
    }

    /** The connection keys of one suite: MAC secrets, final keys, IVs, and the objects made of them. */
    public static final class Keys {
        public byte[] clientMacSecret;
        public byte[] serverMacSecret;
        public byte[] clientKey;
        public byte[] serverKey;
        public byte[] clientIv;
        public byte[] serverIv;
        public RecordMac readMac;
        public RecordMac writeMac;
        public CipherBase readCipher;
        public CipherBase writeCipher;
    }

    public static Keys computeKeys(int version, CipherSuite suite, byte[] master, byte[] clientRandom,
                                   byte[] serverRandom, SecureRandom random) {
        int macLen = suite.macLength();
        boolean export = suite.isExportable();
        int size = 2 * (macLen + suite.keyBytes) + (export ? 0 : 2 * suite.ivBytes);
        byte[] block = keyBlock(version, master, clientRandom, serverRandom, size);
        Keys k = new Keys();
        int at = 0;
        k.clientMacSecret = cut(block, at, macLen);
        at += macLen;
        k.serverMacSecret = cut(block, at, macLen);
        at += macLen;
        k.clientKey = cut(block, at, suite.keyBytes);
        at += suite.keyBytes;
        k.serverKey = cut(block, at, suite.keyBytes);
        at += suite.keyBytes;
        if (!export) {
            k.clientIv = cut(block, at, suite.ivBytes);
            at += suite.ivBytes;
            k.serverIv = cut(block, at, suite.ivBytes);
        }
        try {
            if (export) {
                exportKeys(version, suite, k, clientRandom, serverRandom);
            }
            k.readMac = newMac(version, suite.mac, k.serverMacSecret);
            k.writeMac = newMac(version, suite.mac, k.clientMacSecret);
            if (!suite.cipher.equals("NULL")) {
                SslProvider p = SslProvider.getInstance();
                byte[] siv = suite.ivBytes > 0 ? k.serverIv : null;
                byte[] civ = suite.ivBytes > 0 ? k.clientIv : null;
                k.readCipher = p.getCipher(suite.cipher, SslProvider.DECRYPT, CryptoBag.secretKey(k.serverKey), siv, random);
                k.writeCipher = p.getCipher(suite.cipher, SslProvider.ENCRYPT, CryptoBag.secretKey(k.clientKey), civ, random);
            }
        } catch (RuntimeException e) {
            if (e.getMessage() != null && e.getMessage().startsWith("Unsupported")) {
                throw e;
            }
            throw new RuntimeException("Unable to create cipher " + suite.cipher + ": " + e);
        } catch (Exception e) {
            throw new RuntimeException("Unable to create cipher " + suite.cipher + ": " + e);
        }
        return k;
    }

    private static void exportKeys(int version, CipherSuite suite, Keys k, byte[] cr, byte[] sr) {
        byte[] crsr = concat(cr, sr);
        int expanded = suite.expandedKeyBytes;
        if (version > 0x0300) {
            k.clientKey = prf(k.clientKey, CLIENT_WRITE_KEY, crsr, expanded);
            k.serverKey = prf(k.serverKey, SERVER_WRITE_KEY, crsr, expanded);
            if (suite.ivBytes > 0) {
                byte[] ivs = prf(new byte[0], IV_BLOCK, crsr, 2 * suite.ivBytes);
                k.clientIv = cut(ivs, 0, suite.ivBytes);
                k.serverIv = cut(ivs, suite.ivBytes, suite.ivBytes);
            }
            return;
        }
        MessageDigest md5 = digest("MD5");
        md5.update(k.clientKey);
        md5.update(cr);
        md5.update(sr);
        k.clientKey = cut(md5.digest(), 0, expanded);
        md5.update(k.serverKey);
        md5.update(sr);
        md5.update(cr);
        k.serverKey = cut(md5.digest(), 0, expanded);
        if (suite.ivBytes > 0) {
            k.clientIv = cut(md5.digest(crsr), 0, suite.ivBytes);
            k.serverIv = cut(md5.digest(concat(sr, cr)), 0, suite.ivBytes);
        }
    }

    static RecordMac newMac(int version, String mac, byte[] secret) throws Exception {
        SslProvider p = SslProvider.getInstance();
        if (version > 0x0300) {
            if (mac.equals("MD5")) {
                return new RecordMac(p.getMac("HmacMD5", secret));
            }
            if (mac.equals("SHA")) {
                return new RecordMac(p.getMac("HmacSHA1", secret));
            }
            throw new RuntimeException("Unsupported TLS MAC algorithm: " + mac);
        }
        if (mac.equals("MD5")) {
            return new RecordMac(p.getDigest("MD5"), secret, MD5_PAD1, MD5_PAD2);
        }
        if (mac.equals("SHA")) {
            return new RecordMac(p.getDigest("SHA"), secret, SHA_PAD1, SHA_PAD2);
        }
        throw new RuntimeException("Unsupported SSL MAC algorithm: " + mac);
    }

    static byte[] cut(byte[] b, int off, int len) {
        byte[] out = new byte[len];
        System.arraycopy(b, off, out, 0, len);
        return out;
    }

    /**
     * The verify data of a Finished (SERVER, CLIENT) or a certificate-verify hash (MD5_AND_SHA,
     * SHA_ONLY), from copies of the running handshake hashes, which go on unchanged.
     */
    public static byte[] finishedHash(int version, byte[] master, MessageDigest md5Hash, MessageDigest shaHash,
                                      int sender) {
        MessageDigest m = md5Hash.clone();
        MessageDigest s = shaHash.clone();
        if (version > 0x0300) {
            if (sender == SHA_ONLY) {
                return s.digest();
            }
            byte[] both = concat(m.digest(), s.digest());
            if (sender == MD5_AND_SHA) {
                return both;
            }
            return prf(master, sender == SERVER ? SERVER_FINISHED : CLIENT_FINISHED, both, 12);
        }
        if (sender == SERVER) {
            m.update(SRVR);
            s.update(SRVR);
        } else if (sender == CLIENT) {
            m.update(CLNT);
            s.update(CLNT);
        }
        m.update(master);
        m.update(MD5_PAD1);
        byte[] innerM = m.digest();
        m.update(master);
        m.update(MD5_PAD2);
        m.update(innerM);
        byte[] outerM = m.digest();
        s.update(master);
        s.update(SHA_PAD1);
        byte[] innerS = s.digest();
        s.update(master);
        s.update(SHA_PAD2);
        s.update(innerS);
        byte[] outerS = s.digest();
        return sender == SHA_ONLY ? outerS : concat(outerM, outerS);
    }
}
