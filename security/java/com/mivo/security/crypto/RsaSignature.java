package com.mivo.security.crypto;

import java.io.IOException;

/**
 * RSA signatures of PKCS#1 v1.5 (an encrypted DigestInfo) for MD2WITHRSA, MD5WITHRSA and
 * SHA1WITHRSA; verification is the only finishing operation. The decrypted block must be exactly
 * the DER DigestInfo of the selected digest (with or without NULL parameters): a lenient parse
 * would let trailing bytes or parameters carry the slack that forges signatures for small
 * public exponents.
 */
public final class RsaSignature {
    /** DER contents of the digest algorithms' object identifiers. */
    private static final byte[] MD2_OID = { 0x2A, (byte) 0x86, 0x48, (byte) 0x86, (byte) 0xF7, 0x0D, 0x02, 0x02 };
    private static final byte[] MD5_OID = { 0x2A, (byte) 0x86, 0x48, (byte) 0x86, (byte) 0xF7, 0x0D, 0x02, 0x05 };
    private static final byte[] SHA1_OID = { 0x2B, 0x0E, 0x03, 0x02, 0x1A };

    private final String algorithm;
    private MessageDigest digest;
    private CipherBase cipher;

    private RsaSignature(String algorithm) {
        this.algorithm = algorithm;
    }

    /** True when getInstance knows the algorithm; unlike a failed getInstance it prints nothing. */
    public static boolean isAvailable(String name) {
        return isKnown(ObjectIdNames.nameForOid(name + "").toUpperCase());
    }

    private static boolean isKnown(String text) {
        return text.equals("MD2WITHRSA") || text.equals("MD5WITHRSA") || text.equals("SHA1WITHRSA");
    }

    public static RsaSignature getInstance(String name) throws CryptoException {
        String text = ObjectIdNames.nameForOid(name + "").toUpperCase();
        if (!isKnown(text)) {
            throw new CryptoException("Signature algorithm " + text + " not available!", CryptoException.NOT_AVAILABLE);
        }
        return new RsaSignature(text);
    }

    public String getAlgorithm() {
        return algorithm;
    }

    private void selectDigest() throws CryptoException {
        if (digest != null) {
            return;
        }
        if (!algorithm.endsWith("WITHRSA")) {
            throw new CryptoException("Invalid RSA signature algorithm: " + algorithm, CryptoException.NOT_AVAILABLE);
        }
        digest = MessageDigest.getInstance(algorithm.substring(0, algorithm.length() - 7));
    }

    public void initSign(CryptoBag privateKey) throws CryptoException {
        selectDigest();
        cipher = CipherBase.getInstance("RSA/ECB/PKCS1Padding");
        cipher.init(CipherBase.ENCRYPT_MODE, privateKey);
    }

    public void initVerify(CryptoBag publicKey) throws CryptoException {
        selectDigest();
        cipher = CipherBase.getInstance("RSA/ECB/PKCS1Padding");
        cipher.init(CipherBase.DECRYPT_MODE, publicKey);
    }

    public void update(byte[] data) {
        update(data, 0, data.length);
    }

    public void update(byte[] data, int off, int len) {
        digest.update(data, off, len);
    }

    /**
     * True when signature carries this object's digest of the data fed; false when it is a
     * well-formed DigestInfo of the right algorithm with another value. Everything else (a
     * PKCS#1 error, another algorithm, any byte more or less than the exact encoding) is
     * CryptoException code 3.
     */
    public boolean verify(byte[] signature) throws CryptoException {
        try {
            byte[] h = digest.digest();
            byte[] block = cipher.doFinal(signature);
            String found = digestInfoAlgorithm(block);
            if (found == null) {
                throw new IOException("Invalid DigestInfo encoding");
            }
            if (!found.equals(digest.getAlgorithm())) {
                throw new Exception("AlgorithmId mismatch");
            }
            return ArrayUtil.equals(h, 0, block, block.length - h.length, h.length);
        } catch (Exception e) {
            throw new CryptoException("Signature ASN.1 format error: " + e.toString(), CryptoException.SIGNATURE_FORMAT);
        }
    }

    /** The digest named by block when block is exactly a DER DigestInfo of a known digest, else null. */
    static String digestInfoAlgorithm(byte[] block) {
        if (matchesDigestInfo(block, SHA1_OID, 20)) {
            return "SHA1";
        }
        if (matchesDigestInfo(block, MD5_OID, 16)) {
            return "MD5";
        }
        if (matchesDigestInfo(block, MD2_OID, 16)) {
            return "MD2";
        }
        return null;
    }

    private static boolean matchesDigestInfo(byte[] block, byte[] oid, int digestLength) {
        return ArrayUtil.equals(block, digestInfo(oid, digestLength, true, block))
            || ArrayUtil.equals(block, digestInfo(oid, digestLength, false, block));
    }

    /**
     * The DER DigestInfo { AlgorithmIdentifier { oid [NULL] }, OCTET STRING } whose digest bytes
     * are taken from the end of sample (so only the frame is compared).
     */
    static byte[] digestInfo(byte[] oid, int digestLength, boolean withNull, byte[] sample) {
        int algLength = 2 + oid.length + (withNull ? 2 : 0);
        int length = 2 + 2 + algLength + 2 + digestLength;
        byte[] out = new byte[length];
        int at = 0;
        out[at++] = 0x30;
        out[at++] = (byte) (length - 2);
        out[at++] = 0x30;
        out[at++] = (byte) algLength;
        out[at++] = 0x06;
        out[at++] = (byte) oid.length;
        System.arraycopy(oid, 0, out, at, oid.length);
        at += oid.length;
        if (withNull) {
            out[at++] = 0x05;
            out[at++] = 0x00;
        }
        out[at++] = 0x04;
        out[at++] = (byte) digestLength;
        if (sample.length == length) {
            System.arraycopy(sample, at, out, at, digestLength);
        }
        return out;
    }
}
