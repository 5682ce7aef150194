package com.mivo.security.crypto;

import java.util.Vector;

/**
 * RSA with the block formatting of PKCS#1 v1.5 (RFC 2313). Input is collected until doFinal,
 * which runs one raw operation: x^e mod n with a public key, the Chinese remainder theorem with
 * a private one.
 */
public final class RsaCipher extends CipherBase {
    /** Bytes of the smallest modulus PKCS#1 formatting accepts (328 bits). */
    static final int MIN_PKCS1_MODULUS_BYTES = 41;
    /**
     * The longest modulus and public exponent a public key may bring (the limits OpenSSL holds a
     * large modulus to). A certificate's key is chosen by whoever made the certificate: one with
     * a long exponent would keep a single signature check busy for hours, and every key a CA or
     * server really uses is far inside both.
     */
    static final int MAX_MODULUS_BITS = 16384;
    static final int MAX_PUBLIC_EXPONENT_BITS = 64;
    /** Padding bytes PKCS#1 requires at least. */
    static final int MIN_PADDING_BYTES = 8;
    static final int RSA_NO_PADDING = 1;
    static final int RSA_PKCS1 = 2;

    private CryptoBag key;
    private int blockType;
    private SecureRandom random;
    private int rsaPadding = RSA_PKCS1;
    private Vector chunks;
    private int total;

    public RsaCipher() {
        super(0);
    }

    public void init(int opmode, CryptoBag key, Object params, SecureRandom random) throws CryptoException {
        this.opmode = opmode;
        this.random = random;
        int type = key.getType();
        if (type != CryptoBag.RSA_PUBLIC && type != CryptoBag.RSA_PRIVATE) {
            throw new CryptoException("Key must be an RSA key!", CryptoException.BAD_KEY);
        }
        boolean isPublic = type == CryptoBag.RSA_PUBLIC;
        blockType = isPublic == (opmode == ENCRYPT_MODE) ? 2 : 1;
        if (rsaPadding == RSA_PKCS1 && modulusBytes(key) < MIN_PKCS1_MODULUS_BYTES) {
            throw new CryptoException("PKCS#1 requires a modulus of at least 328 bits!", CryptoException.BAD_KEY);
        }
        if (isPublic && (key.getBigNum(CryptoBag.MODULUS).bitLength() > MAX_MODULUS_BITS
            || key.getBigNum(CryptoBag.PUBLIC_EXPONENT).bitLength() > MAX_PUBLIC_EXPONENT_BITS)) {
            throw new CryptoException("RSA public key too large!", CryptoException.BAD_KEY);
        }
        this.key = key;
    }

    private static int modulusBytes(CryptoBag key) {
        return (key.getBigNum(CryptoBag.MODULUS).bitLength() + 7) / 8;
    }

    public String setMode(String name) throws CryptoException {
        if (name == null || name.equals("NONE")) {
            name = "ECB";
        }
        if (!name.equals("ECB")) {
            throw new CryptoException("Mode must be ECB!", CryptoException.NOT_AVAILABLE);
        }
        return name;
    }

    public String setPadding(String name) throws CryptoException {
        if (name == null) {
            name = "PKCS1PADDING";
        }
        if (name.equals("PKCS1PADDING")) {
            rsaPadding = RSA_PKCS1;
        } else if (name.equals("NOPADDING")) {
            rsaPadding = RSA_NO_PADDING;
        } else {
            throw new CryptoException("Unsupported padding: " + name, CryptoException.PADDING);
        }
        return name;
    }

    public int update(byte[] in, int inOff, int inLen, byte[] out, int outOff) {
        if (key == null) {
            throw new IllegalStateException();
        }
        if (in == null || out == null || inOff < 0 || inLen < 0 || outOff < 0 || inOff + inLen > in.length) {
            throw new IllegalArgumentException();
        }
        if (chunks == null) {
            chunks = new Vector(10);
        }
        byte[] copy = new byte[inLen];
        System.arraycopy(in, inOff, copy, 0, inLen);
        chunks.addElement(copy);
        total += inLen;
        return 0;
    }

    public int doFinal(byte[] in, int inOff, int inLen, byte[] out, int outOff) throws CryptoException {
        update(in, inOff, inLen, out, outOff);
        byte[] data = new byte[total];
        int at = 0;
        for (int i = 0; i < chunks.size(); i++) {
            byte[] c = (byte[]) chunks.elementAt(i);
            System.arraycopy(c, 0, data, at, c.length);
            at += c.length;
        }
        // The input is consumed: a cipher object may run more than one doFinal.
        chunks.removeAllElements();
        total = 0;
        byte[] result = process(data);
        if (result.length > out.length - outOff) {
            throw new CryptoException("output buffer to short", CryptoException.BUFFER);
        }
        System.arraycopy(result, 0, out, outOff, result.length);
        return result.length;
    }

    public byte[] doFinal(byte[] in) throws CryptoException {
        byte[] out = new byte[modulusBytes(key) + in.length];
        int n = doFinal(in, 0, in.length, out, 0);
        byte[] cut = new byte[n];
        System.arraycopy(out, 0, cut, 0, n);
        return cut;
    }

    private byte[] process(byte[] data) throws CryptoException {
        if (rsaPadding == RSA_NO_PADDING) {
            return raw(data);
        }
        int k = modulusBytes(key);
        if (opmode == ENCRYPT_MODE) {
            return leftPad(raw(format(data, k)), k);
        }
        if (data.length != k) {
            throw new CryptoException("Invalid PKCS#1 padding: length of encrypted message does not match modulus length!",
                CryptoException.PADDING);
        }
        return unformat(raw(data), k);
    }

    /** 0x00, block type, padding, 0x00, data. */
    private byte[] format(byte[] data, int k) throws CryptoException {
        int padLength = k - 3 - data.length;
        if (padLength < MIN_PADDING_BYTES) {
            throw new CryptoException("PKCS#1 requires data at least 11 bytes shorter than the modulus!",
                CryptoException.BAD_KEY);
        }
        byte[] block = new byte[k];
        block[1] = (byte) blockType;
        for (int i = 0; i < padLength; i++) {
            if (blockType == 1) {
                block[2 + i] = (byte) 0xFF;
            } else {
                if (random == null) {
                    random = SecureRandom.newInstance();
                }
                int b;
                do {
                    b = random.nextInt() & 0xFF;
                } while (b == 0);
                block[2 + i] = (byte) b;
            }
        }
        System.arraycopy(data, 0, block, 3 + padLength, data.length);
        return block;
    }

    /** The data of a decrypted block (its leading zero byte already gone). */
    private byte[] unformat(byte[] block, int k) throws CryptoException {
        if (block.length >= k) {
            throw new CryptoException("Invalid PKCS#1 padding: no leading zero!", CryptoException.PADDING);
        }
        if (block.length == 0 || block[0] != blockType) {
            throw new CryptoException("PKCS#1 padding type does not match specified type!", CryptoException.PADDING);
        }
        int i = 1;
        while (i < block.length && block[i] != 0) {
            if (blockType == 1 && block[i] != (byte) 0xFF) {
                throw new CryptoException("Invalid block type 1 padding byte " + (block[i] & 0xFF) + "!",
                    CryptoException.PADDING);
            }
            i++;
        }
        if (i == block.length) {
            throw new CryptoException("Encryption block has wrong format!", CryptoException.BUFFER);
        }
        if (i - 1 < MIN_PADDING_BYTES) {
            throw new CryptoException("Padding string must be at least 8 octets long!", CryptoException.PADDING);
        }
        byte[] out = new byte[block.length - i - 1];
        System.arraycopy(block, i + 1, out, 0, out.length);
        return out;
    }

    private static byte[] leftPad(byte[] b, int k) {
        if (b.length >= k) {
            return b;
        }
        byte[] out = new byte[k];
        System.arraycopy(b, 0, out, k - b.length, b.length);
        return out;
    }

    private byte[] raw(byte[] data) {
        BigNum x = new BigNum(1, data);
        BigNum y;
        if (key.getType() == CryptoBag.RSA_PUBLIC) {
            y = x.modPow(key.getBigNum(CryptoBag.PUBLIC_EXPONENT), key.getBigNum(CryptoBag.MODULUS));
        } else {
            BigNum p = key.getBigNum(CryptoBag.PRIME_P);
            BigNum q = key.getBigNum(CryptoBag.PRIME_Q);
            BigNum m1 = x.mod(p).modPow(key.getBigNum(CryptoBag.EXPONENT_P), p);
            BigNum m2 = x.mod(q).modPow(key.getBigNum(CryptoBag.EXPONENT_Q), q);
            // m1 - m2 mod p; m2 is reduced first, so a key with q > p works too.
            BigNum m2p = m2.compareTo(p) >= 0 ? m2.mod(p) : m2;
            BigNum diff = m1.compareTo(m2p) >= 0 ? m1.subtract(m2p) : m1.add(p).subtract(m2p);
            BigNum h = diff.multiply(key.getBigNum(CryptoBag.COEFFICIENT)).mod(p);
            y = m2.add(h.multiply(q));
        }
        return y.toByteArray(false);
    }
}
