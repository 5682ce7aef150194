import com.mivo.security.crypto.Base64;
import com.mivo.security.crypto.BigNum;
import com.mivo.security.crypto.ByteUtil;
import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.CryptoBag;
import com.mivo.security.crypto.Hmac;
import com.mivo.security.crypto.MessageDigest;
import com.mivo.security.crypto.MimeBase64;
import com.mivo.security.crypto.SecureRandom;
import com.mivo.security.ssl.SslProvider;
import iaik.me.security.PublicKey;
import iaik.me.utils.SysUtil;
import java.io.ByteArrayInputStream;
import java.util.Random;

/**
 * Known answers (RFC 1319, RFC 1321, FIPS 180-1, RFC 2202, RC4's published vectors, RFC 4648's
 * Base64 examples) and the edge cases of the crypto classes. A known answer prints "ok" or the
 * value found; failures print the exception's class and message (a CryptoException also prints
 * its own line first).
 */
public class CryptoCases {
    static String hex(byte[] b) {
        StringBuffer out = new StringBuffer(b.length * 2);
        for (int i = 0; i < b.length; i++) {
            out.append("0123456789abcdef".charAt((b[i] >> 4) & 15)).append("0123456789abcdef".charAt(b[i] & 15));
        }
        return out.toString();
    }

    static byte[] unhex(String s) {
        byte[] b = new byte[s.length() / 2];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) Integer.parseInt(s.substring(2 * i, 2 * i + 2), 16);
        }
        return b;
    }

    static byte[] filled(int n, int value) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) value;
        }
        return b;
    }

    static void known(String name, byte[] got, String want) {
        String g = hex(got);
        System.out.println(name + ": " + (g.equals(want) ? "ok" : "FAIL " + g));
    }

    static void failed(String name, Throwable t) {
        System.out.println(name + ": " + t.getClass().getName() + ": " + t.getMessage());
    }

    static void digests() throws Exception {
        String[] texts = {
            "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
        };
        String[] md2 = {
            "8350e5a3e24c153df2275c9f80692773", "32ec01ec4a6dac72c0ab96fb34c0b5d1",
            "da853b0d3f88d99b30283a69e6ded6bb", "ab4f496bfb2a530b219ff33031fe06b0",
            "4e8ddff3650292ab5a4108c3aa47940b", "da33def2a42df13975352846c30338cd",
            "d5976f79d83d3a0dc9806c3c66f3efd8"
        };
        String[] md5 = {
            "d41d8cd98f00b204e9800998ecf8427e", "0cc175b9c0f1b6a831c399e269772661",
            "900150983cd24fb0d6963f7d28e17f72", "f96b697d7cb7938d525a2f31aaf161d0",
            "c3fcd3d76192e4007dfb496cca67e13b", "d174ab98d277d9f5a5611c2c9f419d9f",
            "57edf4a22be3c955ac49da2e2107b67a"
        };
        MessageDigest d2 = MessageDigest.getInstance("md2");
        MessageDigest d5 = MessageDigest.getInstance("MD5");
        for (int i = 0; i < texts.length; i++) {
            known("md2 rfc1319 #" + i, d2.digest(texts[i].getBytes()), md2[i]);
            known("md5 rfc1321 #" + i, d5.digest(texts[i].getBytes()), md5[i]);
        }
        MessageDigest sha = MessageDigest.getInstance("sha");
        known("sha1 abc", sha.digest("abc".getBytes()), "a9993e364706816aba3e25717850c26c9cd0d89d");
        known("sha1 empty", sha.digest(new byte[0]), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
        known("sha1 448 bits", sha.digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq".getBytes()),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
        byte[] thousand = filled(1000, 'a');
        for (int i = 0; i < 1000; i++) {
            sha.update(thousand);
        }
        known("sha1 million a", sha.digest(), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

        System.out.println("names: " + MessageDigest.getInstance("Sha1").getAlgorithm() + " "
            + MessageDigest.getInstance("1.3.14.3.2.26").getAlgorithm() + " " + MessageDigest.getInstance("md5").getAlgorithm());
        try {
            MessageDigest.getInstance("SHA-256");
        } catch (Exception e) {
            failed("SHA-256", e);
        }
        try {
            MessageDigest.getInstance(null);
        } catch (Exception e) {
            failed("null name", e);
        }

        // 63 + 1 + 64 bytes in three calls equal 128 at once; boundaries of the padding.
        byte[] data = new byte[128];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i * 7);
        }
        d5.update(data, 0, 63);
        d5.update(data[63]);
        d5.update(data, 64, 64);
        byte[] pieces = d5.digest();
        System.out.println("md5 63+1+64: " + (hex(pieces).equals(hex(d5.digest(data))) ? "same" : "differs"));
        known("md5 55 bytes", d5.digest(filled(55, 'x')), hex(MessageDigest.getInstance("MD5").digest(filled(55, 'x'))));
        System.out.println("md5 digest twice: " + hex(d5.digest()).equals(md5[0]));
        // A clone continues on its own.
        sha.update("ab".getBytes());
        MessageDigest copy = sha.clone();
        copy.update((byte) 'x');
        sha.update((byte) 'c');
        known("clone original", sha.digest(), "a9993e364706816aba3e25717850c26c9cd0d89d");
        known("clone copy", copy.digest(), hex(MessageDigest.getInstance("SHA1").digest("abx".getBytes())));
        // MD2 of a multiple of 16 appends a block of sixteen 16s.
        known("md2 16 bytes", d2.digest("0123456789abcdef".getBytes()), "12c8dfa285f14e1af8c5254e7092d0d3");
    }

    static void macs() throws Exception {
        Object[][] cases = {
            { "HmacMD5", filled(16, 0x0b), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d" },
            { "HmacMD5", "Jefe".getBytes(), "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738" },
            { "HmacMD5", filled(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
              "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd" },
            { "HmacMD5", filled(80, 0xaa), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
              "6f630fad67cda0ee1fb1f562db3aa53e" },
            { "HmacSHA1", filled(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
            { "HmacSha1", "Jefe".getBytes(), "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
            { "HmacSHA", filled(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
              "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
            { "1.2.840.113549.2.7", filled(80, 0xaa),
              "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
              "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },
        };
        for (int i = 0; i < cases.length; i++) {
            Hmac mac = Hmac.getInstance((String) cases[i][0]);
            mac.init(CryptoBag.secretKey((byte[]) cases[i][1]));
            mac.update(((String) cases[i][2]).getBytes());
            known("hmac rfc2202 #" + i + " " + cases[i][0], mac.doFinal(), (String) cases[i][3]);
        }
        // One key, two messages: the same as two fresh objects.
        Hmac mac = Hmac.getInstance("HmacSHA1");
        mac.init(CryptoBag.secretKey("Jefe".getBytes()));
        mac.update("Hi There".getBytes());
        byte[] first = mac.doFinal();
        mac.update("what do ya want for nothing?".getBytes());
        known("hmac second message", mac.doFinal(), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
        byte[] out = filled(30, 0x55);
        mac.update("Hi There".getBytes());
        System.out.println("hmac doFinal at 5: " + mac.doFinal(out, 5) + " " + hex(out).startsWith("5555555555" + hex(first))
            + " " + hex(out).endsWith("5555555555"));
        try {
            Hmac.getInstance("hmacSHA1");
        } catch (Exception e) {
            failed("hmacSHA1", e);
        }
        try {
            Hmac.getInstance("HmacSHA256");
        } catch (Exception e) {
            failed("HmacSHA256", e);
        }
    }

    static void ciphers() throws Exception {
        String[][] rc4 = {
            { "Key", "Plaintext", "bbf316e8d940af0ad3" },
            { "Wiki", "pedia", "1021bf0420" },
            { "Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5" },
        };
        for (int i = 0; i < rc4.length; i++) {
            CipherBase c = CipherBase.getInstance(i == 1 ? "ARCFOUR" : "RC4");
            c.init(CipherBase.ENCRYPT_MODE, CryptoBag.secretKey(rc4[i][0].getBytes()));
            known("rc4 #" + i, c.doFinal(rc4[i][1].getBytes()), rc4[i][2]);
        }
        // RFC 6229: the 40-bit key 0102030405, key stream from offset 0.
        CipherBase c = CipherBase.getInstance("rc4");
        c.init(CipherBase.DECRYPT_MODE, CryptoBag.secretKey(unhex("0102030405")));
        byte[] stream = new byte[16];
        c.update(new byte[16], 0, 16, stream, 0);
        known("rc4 rfc6229", stream, "b2396305f03dc027ccc3524a0a1118a8");
        System.out.println("rc4 transformation: " + c);
        String[] bad = { "RC4/CBC/NoPadding", "RC4/ECB/PKCS5Padding", "AES", "RSA/CBC/PKCS1Padding", "RSA/ECB/OAEP" };
        for (int i = 0; i < bad.length; i++) {
            try {
                CipherBase.getInstance(bad[i]);
                System.out.println(bad[i] + ": accepted");
            } catch (Exception e) {
                failed(bad[i], e);
            }
        }
        System.out.println("RSA/NONE/NoPadding: " + CipherBase.getInstance("RSA/NONE/NoPadding"));
        // The connection code asks this of every cipher suite: the answers alone, no exception's line.
        String[] probed = { "RC2/CBC/NoPadding", "DESede/CBC/NoPadding", "DSA", "RC4/ECB/NoPadding", "RSA" };
        StringBuffer answers = new StringBuffer("ssl availability:");
        for (int i = 0; i < probed.length; i++) {
            answers.append(' ').append(SslProvider.isAvailable(probed[i]));
        }
        System.out.println(answers.toString());
        // A 320-bit modulus: too small for PKCS#1 formatting, fine without padding.
        PublicKey small = PublicKey.rsaPublicKey(BigNum.ZERO.setBit(319).add(BigNum.ONE), BigNum.valueOf(3));
        try {
            CipherBase.getInstance("RSA").init(CipherBase.ENCRYPT_MODE, small);
        } catch (Exception e) {
            failed("320-bit PKCS#1", e);
        }
        CipherBase.getInstance("RSA/ECB/NoPadding").init(CipherBase.ENCRYPT_MODE, small);
        System.out.println("320-bit NoPadding: accepted");
        try {
            CipherBase.getInstance("RSA").init(CipherBase.ENCRYPT_MODE, CryptoBag.secretKey(new byte[4]));
        } catch (Exception e) {
            failed("secret key for RSA", e);
        }
    }

    static void base64() throws Exception {
        System.out.println("base64: " + Base64.encode("Man".getBytes(), 0, 3) + " " + Base64.encode("Ma".getBytes(), 0, 2)
            + " " + Base64.encode("M".getBytes(), 0, 1) + " " + new String(Base64.decode("TWFu")));
        String[] bad = { "TWFuT", "TW*u", "=WFu", "TQ==TWFu" };
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println("base64 " + bad[i] + ": " + hex(Base64.decode(bad[i])));
            } catch (Exception e) {
                failed("base64 " + bad[i], e);
            }
        }
        String line54 = MimeBase64.encode(new byte[54]);
        String line57 = MimeBase64.encode(new byte[57]);
        System.out.println("mime 54: " + line54.length() + " " + line54.endsWith("AAAA\r\n") + " " + line54.indexOf('\r'));
        System.out.println("mime 57: " + line57.length() + " " + line57.indexOf('\r') + " " + line57.endsWith("\r\nAAAA\r\n"));
        System.out.println("mime empty: " + MimeBase64.encode(new byte[0]).equals("\r\n") + " tails "
            + MimeBase64.encode("M".getBytes()).endsWith("==\r\n") + " " + MimeBase64.encode("Ma".getBytes()).endsWith("=\r\n"));
        System.out.println("mime spaces: " + new String(MimeBase64.decode(" T W\tF u\r\nT W\n E = ")));
        System.out.println("mime after padding: " + new String(MimeBase64.decode("TQ==garbage!")));
        String[] badMime = { "TWFuTW", "TW*u", "TQ=u", "T===", "TWF\u0100" };
        for (int i = 0; i < badMime.length; i++) {
            try {
                System.out.println("mime " + badMime[i] + ": " + hex(MimeBase64.decode(badMime[i])));
            } catch (Exception e) {
                failed("mime #" + i, e);
            }
        }
    }

    static void bytes() throws Exception {
        System.out.println("toHex: " + ByteUtil.toHex(new byte[] { 1, (byte) 0xAB }) + " [" + ByteUtil.toHex(new byte[0]) + "] "
            + ByteUtil.toHex(null));
        System.out.println("increment: " + hex(ByteUtil.increment(new byte[] { 0, (byte) 0xFF })) + " "
            + hex(ByteUtil.increment(new byte[] { (byte) 0xFF, (byte) 0xFF })));
        try {
            ByteUtil.readFully(new ByteArrayInputStream(new byte[3]), new byte[4]);
        } catch (Exception e) {
            failed("readFully short", e);
        }
        System.out.println("hash: " + ByteUtil.hash(new byte[] { 1, 2, (byte) 0xFF }) + " ascii " + ByteUtil.getAsciiEncoding());
    }

    static void keys() throws Exception {
        CryptoBag rsa = new CryptoBag(CryptoBag.RSA_PUBLIC);
        rsa.set(2, BigNum.valueOf(77));
        rsa.set(3, BigNum.valueOf(7));
        System.out.println("bag: " + rsa.get(2) + " " + rsa.get(3) + " " + rsa.keyLength());
        int[] params = { 4, -1, 10 };
        for (int i = 0; i < params.length; i++) {
            try {
                rsa.get(params[i]);
            } catch (Exception e) {
                failed("bag get " + params[i], e);
            }
        }
        int[] types = { 0, 12 };
        for (int i = 0; i < types.length; i++) {
            try {
                new CryptoBag(types[i]);
            } catch (Exception e) {
                failed("bag type " + types[i], e);
            }
        }
        try {
            rsa.set(2, null);
        } catch (Exception e) {
            failed("bag set null", e);
        }
        System.out.println("secret key length: " + CryptoBag.secretKey(new byte[16]).keyLength());
        PublicKey pub = PublicKey.rsaPublicKey(BigNum.valueOf(77), BigNum.valueOf(7));
        System.out.println("bag equality: " + pub.equals(rsa) + " " + rsa.equals(pub) + " " + (pub.hashCode() == rsa.hashCode())
            + " " + pub.equals(PublicKey.rsaPublicKey(BigNum.valueOf(77), BigNum.valueOf(5))));
        System.out.println(pub.toString().replace('\r', '|').replace('\n', '|'));
    }

    static void bignums() throws Exception {
        System.out.println("signum 0 of zeros: " + new BigNum(0, new byte[2]));
        int[] signums = { 0, -1 };
        for (int i = 0; i < signums.length; i++) {
            try {
                new BigNum(signums[i], new byte[] { 1 });
            } catch (Exception e) {
                failed("signum " + signums[i], e);
            }
        }
        BigNum b128 = BigNum.valueOf(128);
        System.out.println("toByteArray: " + hex(b128.toByteArray(true)) + " " + hex(b128.toByteArray(false)) + " ["
            + hex(BigNum.ZERO.toByteArray(true)) + "] [" + hex(BigNum.ZERO.toByteArray(false)) + "]");
        try {
            BigNum.valueOf(5).subtract(BigNum.valueOf(7));
        } catch (Exception e) {
            failed("5 - 7", e);
        }
        System.out.println("7 - 7: " + BigNum.valueOf(7).subtract(BigNum.valueOf(7)).bitLength());
        BigNum[] qr = BigNum.ZERO.divideAndRemainder(BigNum.ZERO);
        System.out.println("0 / 0: " + qr[0] + " " + qr[1]);
        try {
            BigNum.valueOf(5).divideAndRemainder(BigNum.ZERO);
        } catch (Exception e) {
            failed("5 / 0", e);
        }
        System.out.println("modPow: " + BigNum.ZERO.modPow(BigNum.ZERO, BigNum.valueOf(7)) + " "
            + BigNum.valueOf(3).modPow(BigNum.ZERO, BigNum.ONE) + " "
            + BigNum.valueOf(4).modPow(BigNum.valueOf(13), BigNum.valueOf(497)) + " "
            + BigNum.valueOf(1000).modPow(BigNum.valueOf(13), BigNum.valueOf(497)));
        try {
            BigNum.valueOf(3).modPow(BigNum.valueOf(5), BigNum.valueOf(10));
        } catch (Exception e) {
            failed("even modulus", e);
        }
        try {
            BigNum.valueOf(3).modPow(BigNum.valueOf(5), BigNum.ZERO);
        } catch (Exception e) {
            failed("zero modulus", e);
        }
        try {
            BigNum.ONE.setBit(-1);
        } catch (Exception e) {
            failed("setBit -1", e);
        }
        BigNum e18 = BigNum.valueOf(1000000000000000000L);
        System.out.println("toString: " + BigNum.valueOf(255).toString(16) + " " + BigNum.valueOf(255).toString(1) + " "
            + e18 + " " + e18.multiply(e18) + " " + BigNum.valueOf(-1L).toString(16) + " " + BigNum.valueOf(-1L).toString(36));
        System.out.println("bits: " + BigNum.valueOf(-1L).bitLength() + " " + BigNum.ONE.setBit(100).bitLength() + " "
            + BigNum.ONE.setBit(100).testBit(100) + " " + BigNum.ONE.testBit(5000) + " " + BigNum.valueOf(-1L).longValue());
    }

    static void random() throws Exception {
        // The shared generator seeds from the host: no warning on first use; two host reads differ.
        byte[] a = new byte[8];
        SecureRandom.getDefault().nextBytes(a);
        byte[] b = new byte[8];
        SecureRandom.getDefault().nextBytes(b);
        System.out.println("shared output differs: " + !hex(a).equals(hex(b)) + " reseed " + SecureRandom.reseedFromHost());
        SecureRandom r1 = new SecureRandom();
        SecureRandom r2 = new SecureRandom();
        r1.setSeed("seed".getBytes());
        r2.setSeed("seed".getBytes());
        byte[] x = new byte[45];
        byte[] y = new byte[45];
        r1.nextBytes(x);
        for (int i = 0; i < 45; i += 9) {
            byte[] part = new byte[9];
            r2.nextBytes(part);
            System.arraycopy(part, 0, y, i, 9);
        }
        System.out.println("same seed, same bytes: " + hex(x).equals(hex(y)) + " " + (r1.nextInt() == r2.nextInt()));
        // Block 1 after a seeding is SHA-1(state, counter 1), state = SHA-1(empty, seed, counter 1).
        MessageDigest sha = MessageDigest.getInstance("SHA1");
        byte[] one = { 0, 0, 0, 0, 0, 0, 0, 1 };
        sha.update("seed".getBytes());
        sha.update(one);
        byte[] state = sha.digest();
        sha.update(state);
        byte[] two = { 0, 0, 0, 0, 0, 0, 0, 2 };
        sha.update(two);
        byte[] block = new byte[20];
        System.arraycopy(x, 0, block, 0, 20);
        known("random block after seeding", block, hex(sha.digest()));
        // SysUtilME: one nextInt per group of four (low byte first), one per remaining byte.
        byte[] six = new byte[6];
        SysUtil.nextBytes(new Random(42), six);
        Random check = new Random(42);
        int v0 = check.nextInt();
        int v1 = check.nextInt();
        int v2 = check.nextInt();
        System.out.println("sysutil: " + (six[0] == (byte) v0 && six[3] == (byte) (v0 >> 24) && six[4] == (byte) v1
            && six[5] == (byte) v2));
    }

    static String escaped(String s) {
        if (s == null) {
            return "null";
        }
        StringBuffer b = new StringBuffer("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            b.append(c == '\r' ? "\\r" : c == '\n' ? "\\n" : String.valueOf(c));
        }
        return b.append('"').toString();
    }

    /** The adapter's file and console helpers over real files of the device root. */
    static void sysUtilFiles() throws Exception {
        SysUtil u = SysUtil.getSysUtil();
        String[] names = {"///Root/sysutil.txt", "///Root/other.txt"};
        for (int i = 0; i < names.length; i++) {
            javax.microedition.io.file.FileConnection fc = (javax.microedition.io.file.FileConnection)
                javax.microedition.io.Connector.open("file:" + names[i]);
            fc.create();
            fc.close();
        }
        java.io.Writer w = new java.io.OutputStreamWriter(u.openOutputStream(names[0]));
        u.writeLine(w, "first");
        u.writeLine(w, "second");
        w.close();
        java.io.InputStream in = u.openInputStream(names[0]);
        String lines = escaped(u.readLine(in)) + " " + escaped(u.readLine(in)) + " " + escaped(u.readLine(in));
        in.close();
        System.out.println("sysutil lines: " + lines);
        java.io.OutputStream out = u.openOutputStreamURL("file:" + names[1]);
        out.write("by url".getBytes());
        out.close();
        in = u.openInputStreamURL("file:" + names[1]);
        System.out.println("sysutil by url: " + escaped(u.readLine(in)));
        in.close();
        String[] bad = {"///Root/missing.txt", "///Nowhere/a.txt"};
        for (int i = 0; i < bad.length; i++) {
            try {
                u.openInputStream(bad[i]);
                System.out.println("sysutil " + bad[i] + ": opened");
            } catch (Exception e) {
                System.out.println("sysutil " + bad[i] + ": " + e.getClass().getName());
            }
        }
        Object o = new Object();
        System.out.println("sysutil identity: " + (u.identity(o) == o) + " " + u.identity(-7) + " "
            + u.isAvailable());
        u.waitKey();
    }

    public static void main(String[] args) throws Exception {
        sysUtilFiles();
        digests();
        macs();
        ciphers();
        base64();
        bytes();
        keys();
        bignums();
        random();
        System.out.println("end");
    }
}
