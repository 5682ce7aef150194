package com.mivo.security.ssl;

import java.util.Hashtable;
import java.util.Vector;

import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.CryptoBag;
import com.mivo.security.crypto.CryptoException;
import com.mivo.security.crypto.Hmac;
import com.mivo.security.crypto.MessageDigest;
import com.mivo.security.crypto.RsaSignature;
import com.mivo.security.crypto.SecureRandom;
import com.mivo.security.pki.SubjectAltName;
import com.mivo.security.pki.X509Cert;
import com.mivo.security.pki.X509Extensions;

/**
 * The one factory through which the SSL engine obtains digests, MACs, ciphers, signatures and
 * random generators, and which answers (once per name, then from its cache) whether an
 * algorithm exists here.
 */
public final class SslProvider {
    public static final int SIGN = 1;
    public static final int VERIFY = 2;
    public static final int ENCRYPT = 1;
    public static final int DECRYPT = 2;

    private static final Hashtable available = new Hashtable(16);
    private static SslProvider instance;

    private SslProvider() {
    }

    public static synchronized SslProvider getInstance() {
        if (instance == null) {
            instance = new SslProvider();
        }
        return instance;
    }

    public static boolean isAvailable(String name) {
        Boolean known = (Boolean) available.get(name);
        if (known == null) {
            known = tryCreate(name) ? Boolean.TRUE : Boolean.FALSE;
            available.put(name, known);
        }
        return known.booleanValue();
    }

    static boolean tryCreate(String name) {
        try {
            if (name.equals("RSA")) {
                getInstance().getCipher("RSA/ECB/PKCS1Padding/Sign", 0, null, null, null);
            } else if (name.equals("DSAClient")) {
                return RsaSignature.isAvailable("RawDSA");
            } else if (name.equals("DSA")) {
                return RsaSignature.isAvailable("SHA1withDSA");
            } else if (!name.equals("DH")) {
                // Asked first: a failed getInstance prints its exception on the program's console.
                if (!CipherBase.isAvailable(name)) {
                    return false;
                }
                CipherBase.getInstance(name);
            }
            return true;
        } catch (Exception e) {
            return false;
        }
    }

    public MessageDigest getDigest(String name) throws CryptoException {
        return MessageDigest.getInstance(name);
    }

    public Hmac getMac(String name, byte[] key) throws CryptoException {
        Hmac mac = Hmac.getInstance(name);
        if (key != null) {
            mac.init(CryptoBag.secretKey(key));
        }
        return mac;
    }

    public RsaSignature getSignature(String name, int mode, CryptoBag key) throws CryptoException {
        RsaSignature s = RsaSignature.getInstance(name);
        if (mode == SIGN) {
            s.initSign(key);
        } else if (mode == VERIFY) {
            s.initVerify(key);
        }
        return s;
    }

    /** name: a transformation; "RSA/ECB/PKCS1Padding/..." suffixes only say what the cipher is for. */
    public CipherBase getCipher(String name, int mode, CryptoBag key, byte[] iv, SecureRandom random)
        throws CryptoException {
        String transformation = name.startsWith("RSA/ECB/PKCS1Padding") ? "RSA/ECB/PKCS1Padding" : name;
        CipherBase c = CipherBase.getInstance(transformation);
        if (mode != 0) {
            c.init(mode == ENCRYPT ? CipherBase.ENCRYPT_MODE : CipherBase.DECRYPT_MODE, key, iv, random);
        }
        return c;
    }

    public SecureRandom newSecureRandom() {
        return SecureRandom.newInstance();
    }

    /** The host names cert claims: subjectAltName entries, the Netscape server name, every subject CN. */
    public static String[] certificateNames(X509Cert cert) {
        Vector names = new Vector();
        X509Extensions alt = cert.getExtension("2.5.29.17");
        if (alt != null) {
            Vector reversed = new Vector();
            for (SubjectAltName n = alt.altNames; n != null; n = n.next) {
                reversed.insertElementAt(n.name, 0);
            }
            for (int i = 0; i < reversed.size(); i++) {
                names.addElement(reversed.elementAt(i));
            }
        }
        X509Extensions ns = cert.getExtension("2.16.840.1.113730.1.12");
        if (ns != null && ns.kind == X509Extensions.NETSCAPE_SERVER_NAME) {
            try {
                names.addElement(ns.getStringParam(12));
            } catch (RuntimeException e) {
                // no value
            }
        }
        String[] cns = cert.getSubjectName().getAttributeValues("2.5.4.3");
        for (int i = 0; cns != null && i < cns.length; i++) {
            names.addElement(cns[i]);
        }
        String[] out = new String[names.size()];
        names.copyInto(out);
        return out;
    }
}
