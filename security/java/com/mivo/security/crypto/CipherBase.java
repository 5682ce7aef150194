package com.mivo.security.crypto;

/**
 * The calls every cipher shares: a factory over "algorithm/mode/padding", init, update, doFinal,
 * mode and padding selection. Block ciphers would supply transformBlock; the system has none, so
 * the base's block path only reports "Not implemented".
 */
public abstract class CipherBase {
    public static final int ENCRYPT_MODE = 1;
    public static final int DECRYPT_MODE = 2;
    static final int ECB = 5;
    static final int CBC = 6;
    static final int NO_PADDING = 3;
    static final int PKCS5_PADDING = 4;

    String transformation;
    final int blockSize;
    int opmode;
    int mode;
    int padding;
    final byte[] blockBuffer;
    int buffered;

    protected CipherBase(int blockSize) {
        this.blockSize = blockSize;
        blockBuffer = new byte[blockSize];
    }

    /**
     * True when getInstance knows the transformation's algorithm: a question that, unlike a
     * failed getInstance, prints nothing (the connection code asks it of every cipher suite).
     */
    public static boolean isAvailable(String transformation) {
        String algorithm = new CharTokenizer(ObjectIdNames.nameForOid(transformation + ""), '/').nextToken().toUpperCase();
        return isRc4(algorithm) || algorithm.equals("RSA");
    }

    private static boolean isRc4(String algorithm) {
        return algorithm.equals("RC4") || algorithm.equals("ARCFOUR");
    }

    public static CipherBase getInstance(String transformation) throws CryptoException {
        String text = ObjectIdNames.nameForOid(transformation + "");
        CharTokenizer parts = new CharTokenizer(text, '/');
        String algorithm = parts.nextToken().toUpperCase();
        String mode = parts.hasMoreTokens() ? parts.nextToken().toUpperCase() : null;
        String padding = parts.hasMoreTokens() ? parts.nextToken().toUpperCase() : null;
        CipherBase cipher;
        if (isRc4(algorithm)) {
            cipher = new Rc4Cipher();
        } else if (algorithm.equals("RSA")) {
            cipher = new RsaCipher();
        } else {
            throw new CryptoException("Algorithm " + transformation + " not available!", CryptoException.NOT_AVAILABLE);
        }
        cipher.transformation = algorithm + "/" + mode + "/" + padding;
        cipher.setMode(mode);
        cipher.setPadding(padding);
        return cipher;
    }

    public String toString() {
        return transformation;
    }

    public final void init(int opmode, CryptoBag key) throws CryptoException {
        init(opmode, key, null, null);
    }

    public abstract void init(int opmode, CryptoBag key, Object params, SecureRandom random) throws CryptoException;

    /** Hands every full block to transformBlock; answers the bytes written to out. */
    public int update(byte[] in, int inOff, int inLen, byte[] out, int outOff) throws CryptoException {
        int written = 0;
        for (int i = 0; i < inLen; i++) {
            blockBuffer[buffered++] = in[inOff + i];
            if (buffered == blockSize) {
                written += transformBlock(blockBuffer, 0, out, outOff + written);
                buffered = 0;
            }
        }
        if (written == 0 && outOff > out.length) {
            throw new CryptoException("output buffer to short", CryptoException.BUFFER);
        }
        return written;
    }

    /** The block transform of a block cipher. */
    int transformBlock(byte[] in, int inOff, byte[] out, int outOff) throws CryptoException {
        throw new CryptoException("Not implemented", CryptoException.NOT_AVAILABLE);
    }

    public int doFinal(byte[] in, int inOff, int inLen, byte[] out, int outOff) throws CryptoException {
        byte[] work = new byte[in.length + blockSize + outOff];
        int n = update(in, inOff, inLen, work, outOff);
        if (padding == NO_PADDING) {
            if (buffered != 0) {
                throw new CryptoException("Total amount of data must be a multiple of blocksize for NoPadding!",
                    CryptoException.BLOCK_LENGTH);
            }
        } else if (opmode == ENCRYPT_MODE) {
            int pad = blockSize - buffered;
            while (buffered < blockSize) {
                blockBuffer[buffered++] = (byte) pad;
            }
            n += transformBlock(blockBuffer, 0, work, outOff + n);
            buffered = 0;
        } else {
            if (buffered != 0 && buffered != blockSize) {
                throw new CryptoException("Total amount of data must be a multiple of blocksize in decrypt mode!",
                    CryptoException.BLOCK_LENGTH);
            }
            if (n == 0 && buffered == 0) {
                throw new CryptoException("doFinal() must decrypt at least one block for PKCS#5 unpad!",
                    CryptoException.PADDING);
            }
            if (buffered == blockSize) {
                n += transformBlock(blockBuffer, 0, work, outOff + n);
                buffered = 0;
            }
            int p = work[outOff + n - 1] & 0xFF;
            if (p < 1 || p > blockSize) {
                throw new CryptoException("Invalid PKCS#5 padding: " + p, CryptoException.PADDING);
            }
            for (int i = 2; i <= p; i++) {
                if ((work[outOff + n - i] & 0xFF) != p) {
                    throw new CryptoException("Invalid PKCS#5 padding byte: " + p, CryptoException.PADDING);
                }
            }
            n -= p;
        }
        if (outOff + n > out.length) {
            throw new CryptoException("output buffer to short", CryptoException.BUFFER);
        }
        System.arraycopy(work, outOff, out, outOff, n);
        if (mode == CBC) {
            chainReset();
        }
        return n;
    }

    /** Called by doFinal in CBC mode. */
    protected void chainReset() {
    }

    public byte[] doFinal(byte[] in) throws CryptoException {
        byte[] out = new byte[in.length + 2 * blockSize];
        int n = doFinal(in, 0, in.length, out, 0);
        if (n == out.length) {
            return out;
        }
        byte[] cut = new byte[n];
        System.arraycopy(out, 0, cut, 0, n);
        return cut;
    }

    public String setMode(String name) throws CryptoException {
        if (name == null) {
            name = "ECB";
        }
        if (blockSize == 1) {
            if (!name.equals("ECB")) {
                throw new CryptoException("Stream ciphers must use ECB!", CryptoException.NOT_AVAILABLE);
            }
            mode = ECB;
        } else if (name.equals("ECB")) {
            mode = ECB;
        } else if (name.equals("CBC")) {
            mode = CBC;
        } else {
            throw new CryptoException("Mode must be either ECB or CBC!", CryptoException.NOT_AVAILABLE);
        }
        return name;
    }

    public String setPadding(String name) throws CryptoException {
        if (name == null) {
            name = transformation.startsWith("ARCFOUR") || transformation.startsWith("RC4") ? "NOPADDING" : "PKCS5PADDING";
        }
        if (blockSize == 1) {
            if (!name.equals("NOPADDING")) {
                throw new CryptoException("Stream ciphers must use NoPadding!", CryptoException.PADDING);
            }
            padding = NO_PADDING;
        } else if (name.equals("NOPADDING")) {
            padding = NO_PADDING;
        } else if (name.equals("PKCS5PADDING")) {
            padding = PKCS5_PADDING;
        } else {
            throw new CryptoException("Padding must be either NoPadding or PKCS5Padding!", CryptoException.PADDING);
        }
        return name;
    }
}
