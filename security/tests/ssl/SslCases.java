package com.mivo.security.ssl;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;

import com.mivo.security.crypto.ByteUtil;
import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.CryptoBag;
import com.mivo.security.crypto.MessageDigest;

/**
 * The SSL engine without a peer: key derivation, Finished and record MACs on fixed inputs (the
 * driver recomputes them from the RFC constructions in Python), the suite tables, alerts, and
 * the record layer over in-memory streams. One "name value" line per case.
 */
public class SslCases {
    static byte[] seq(int n, int start) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) (start + i);
        }
        return b;
    }

    static void out(String name, byte[] value) {
        System.out.println(name + " " + hex(value));
    }

    static String hex(byte[] b) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            int v = b[i] & 0xFF;
            s.append("0123456789abcdef".charAt(v >> 4)).append("0123456789abcdef".charAt(v & 15));
        }
        return s.toString();
    }

    public static void main(String[] args) throws Exception {
        vectors();
        suites();
        alerts();
        records();
    }

    static void vectors() throws Exception {
        byte[] pre = seq(48, 1);
        byte[] cr = seq(32, 0x20);
        byte[] sr = seq(32, 0x80);
        out("prf_odd", KeyDerivation.prf(seq(7, 9), ByteUtil.asciiBytes("test label"), ByteUtil.asciiBytes("seed"), 40));
        out("prf_even", KeyDerivation.prf(seq(48, 3), ByteUtil.asciiBytes("test label"), ByteUtil.asciiBytes("seed"), 100));
        byte[] tlsMaster = KeyDerivation.masterSecret(0x0301, pre, cr, sr);
        byte[] sslMaster = KeyDerivation.masterSecret(0x0300, pre, cr, sr);
        out("master_tls", tlsMaster);
        out("master_ssl3", sslMaster);
        out("keyblock_tls", KeyDerivation.keyBlock(0x0301, tlsMaster, cr, sr, 72));
        out("keyblock_ssl3", KeyDerivation.keyBlock(0x0300, sslMaster, cr, sr, 72));
        CipherSuite rc4sha = CipherSuite.lookup(0x05);
        CipherSuite export = CipherSuite.lookup(0x03);
        KeyDerivation.Keys k = KeyDerivation.computeKeys(0x0301, export, tlsMaster, cr, sr, null);
        out("export_tls_client_key", k.clientKey);
        out("export_tls_server_key", k.serverKey);
        k = KeyDerivation.computeKeys(0x0300, export, sslMaster, cr, sr, null);
        out("export_ssl3_client_key", k.clientKey);
        out("export_ssl3_server_key", k.serverKey);
        k = KeyDerivation.computeKeys(0x0300, rc4sha, sslMaster, cr, sr, null);
        out("ssl3_rc4sha_server_mac_secret", k.serverMacSecret);
        out("ssl3_rc4sha_client_key", k.clientKey);

        MessageDigest md5 = MessageDigest.getInstance("MD5");
        MessageDigest sha = MessageDigest.getInstance("SHA");
        byte[] messages = seq(300, 7);
        md5.update(messages);
        sha.update(messages);
        for (int sender = 1; sender <= 4; sender++) {
            out("finished_tls_" + sender, KeyDerivation.finishedHash(0x0301, tlsMaster, md5, sha, sender));
            out("finished_ssl3_" + sender, KeyDerivation.finishedHash(0x0300, sslMaster, md5, sha, sender));
        }
        // The running hashes go on unchanged.
        out("running_md5", md5.digest());

        byte[] record = new byte[5 + 5 + 20];
        record[0] = 23;
        record[1] = 3;
        record[2] = 1;
        System.arraycopy(ByteUtil.asciiBytes("hello"), 0, record, 5, 5);
        byte[] secret = seq(20, 0x40);
        RecordMac tls = KeyDerivation.newMac(0x0301, "SHA", secret);
        out("mac_tls_sha_0", tls.computeMac(record, 5, 5));
        out("mac_tls_sha_1", tls.computeMac(record, 5, 5));
        RecordMac tlsMd5 = KeyDerivation.newMac(0x0301, "MD5", seq(16, 0x40));
        out("mac_tls_md5_0", tlsMd5.computeMac(record, 5, 5));
        RecordMac ssl = KeyDerivation.newMac(0x0300, "SHA", secret);
        out("mac_ssl3_sha_0", ssl.computeMac(record, 5, 5));
        RecordMac sslMd5 = KeyDerivation.newMac(0x0300, "MD5", seq(16, 0x40));
        out("mac_ssl3_md5_0", sslMd5.computeMac(record, 5, 5));
        out("mac_ssl3_md5_1", sslMd5.computeMac(record, 5, 5));
        RecordMac writer = KeyDerivation.newMac(0x0301, "SHA", secret);
        RecordMac reader = KeyDerivation.newMac(0x0301, "SHA", secret);
        int n = writer.appendMac(record, 5, 5);
        System.out.println("mac_check " + reader.checkMac(record, 5, n) + " " + n + " " + reader.checkMac(record, 5, n));
        for (int i = 0; i < 255; i++) {
            writer.computeMac(record, 5, 5);
        }
        System.out.println("sequence_carry " + ByteUtil.toHex(writer.sequence));
    }

    static String ids(CipherSuiteList list) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < list.size(); i++) {
            b.append(i > 0 ? "," : "").append(Integer.toHexString(list.elementAt(i).id));
        }
        return b.toString();
    }

    static void suites() {
        System.out.println("level5 " + ids(CipherSuite.level5));
        System.out.println("level4 " + ids(CipherSuite.level4));
        System.out.println("create2 " + ids(CipherSuiteList.create(CipherSuiteList.LEVEL5)));
        System.out.println("create3 " + ids(CipherSuiteList.create(CipherSuiteList.LEVEL4)));
        System.out.println("create4 " + CipherSuiteList.create(CipherSuiteList.ALL).size());
        System.out.println("default " + ids(new SSLContext().enabledSuites));
        for (int mode = 0; mode <= 5; mode += 5) {
            try {
                CipherSuiteList.create(mode);
            } catch (IllegalArgumentException e) {
                System.out.println("create" + mode + " " + e.getMessage());
            }
        }
        CipherSuite unknown = CipherSuite.lookup(0xFF);
        System.out.println("unknown " + unknown.name + " " + (unknown == CipherSuite.lookup(0xFF)) + " "
            + unknown.isSupported() + " " + (CipherSuite.lookup(5) == CipherSuite.lookup(5)));
        CipherSuite e = CipherSuite.lookup(0x64);
        System.out.println("parts " + e.keyExchange + " " + e.mac + " " + CipherSuite.NULL_WITH_NULL_NULL.keyExchange + " "
            + CipherSuite.NULL_WITH_NULL_NULL.mac + " " + e.isExportable());
        System.out.println("available " + SslProvider.isAvailable("DES/CBC/NoPadding") + " "
            + SslProvider.isAvailable("RC4/ECB/NoPadding") + " " + SslProvider.isAvailable("RSA") + " "
            + SslProvider.isAvailable("DSA"));
        System.out.print(new SSLContext().toString());
        SslSessionId id = new SslSessionId(seq(32, 1));
        System.out.println("abbreviated " + id.abbreviated() + " " + new SslSessionId(seq(4, 1)).abbreviated());
    }

    static void alerts() {
        int[][] cases = { { 0x0300, 70 }, { 0x0301, 70 }, { 0x0300, 22 }, { 0x0300, 20 }, { 0x0302, 51 } };
        for (int i = 0; i < cases.length; i++) {
            SslAlert a = SslAlert.create(cases[i][0], SslAlert.FATAL, cases[i][1]);
            System.out.println("alert " + Integer.toHexString(cases[i][0]) + " " + cases[i][1] + " -> " + a.description
                + " " + a);
        }
        System.out.println("alert_text " + new SslAlert(1, 0) + "|" + new SslAlert(3, 100) + "|" + new SslAlert(2, 99));
        try {
            SslAlert.create(0x0200, 2, 40);
        } catch (RuntimeException e) {
            System.out.println("alert_version " + e.getMessage());
        }
    }

    /** Writes through a RecordOutput (RC4 and MAC when keyed) and reads back through a RecordInput. */
    static void records() throws Exception {
        ByteArrayOutputStream wire = new ByteArrayOutputStream();
        RecordOutput out = new RecordOutput(wire, null);
        out.setVersion(0x0301);
        byte[] key = seq(16, 5);
        byte[] macSecret = seq(20, 9);
        out.setCipher(rc4(CipherBase.ENCRYPT_MODE, key), KeyDerivation.newMac(0x0301, "SHA", macSecret), 1);
        byte[] data = seq(10000, 3);
        out.write(data);
        out.flush();
        byte[] w = wire.toByteArray();
        StringBuffer lengths = new StringBuffer();
        for (int at = 0; at < w.length; ) {
            int len = ((w[at + 3] & 0xFF) << 8) | (w[at + 4] & 0xFF);
            lengths.append(' ').append(len);
            at += 5 + len;
        }
        System.out.println("split" + lengths);

        // A handshake record first (the first record must be one), an empty application record, then data.
        RecordInput in = new RecordInput(new ByteArrayInputStream(new byte[] {
            22, 3, 1, 0, 3, 1, 2, 3, 23, 3, 1, 0, 0, 23, 3, 1, 0, 1, 9 }), new RecordOutput(new ByteArrayOutputStream(), null));
        System.out.println("first " + in.readRecord() + " " + in.buffered());
        in.readFully(new byte[3]);
        int type = in.readRecord();
        System.out.println("skipped_empty " + type + " " + in.buffered());

        in = new RecordInput(new ByteArrayInputStream(ByteUtil.concat(new byte[] { 22, 3, 1, 0, 1, 0 }, w)),
            new RecordOutput(new ByteArrayOutputStream(), null));
        in.readRecord();
        in.readUint8();
        in.setCipher(rc4(CipherBase.DECRYPT_MODE, key), KeyDerivation.newMac(0x0301, "SHA", macSecret), 1);
        ByteArrayOutputStream back = new ByteArrayOutputStream();
        byte[] chunk = new byte[5000];
        while (back.size() < data.length) {
            in.readRecord();
            int n;
            while ((n = in.read(chunk, 0, chunk.length)) > 0) {
                back.write(chunk, 0, n);
            }
        }
        System.out.println("roundtrip " + ByteUtil.deepEquals(back.toByteArray(), data));

        // A flipped bit fails the MAC (and sends a fatal bad_record_mac alert).
        byte[] bad = ByteUtil.concat(new byte[] { 22, 3, 1, 0, 1, 0 }, w);
        bad[6 + 5 + 100] ^= 1;
        readFailure("bad_mac", bad, key, macSecret, false);
        readFailure("plain", ByteUtil.asciiBytes("HTTP/1.0 200 OK\r\n\r\n"), null, null, false);
        readFailure("sslv2", new byte[] { (byte) 0x80, 0x2e, 1, 3, 1 }, null, null, false);
        readFailure("version_0302_ok", new byte[] { 22, 3, 2, 0, 1, 7, 22, 2, 0, 0, 1, 7 }, null, null, false);
        readFailure("longest_ok", ByteUtil.concat(new byte[] { 22, 3, 1, 0x41, 0x14 }, new byte[16660]), null, null, false);
        readFailure("too_long", new byte[] { 22, 3, 1, 0x41, 0x15, 0 }, null, null, false);
        readFailure("truncated", new byte[] { 22, 3, 1, 0, 9, 1, 2 }, null, null, false);
        readFailure("short_field", new byte[] { 22, 3, 1, 0, 1, 7 }, null, null, true);
    }

    static CipherBase rc4(int mode, byte[] key) throws Exception {
        CipherBase c = CipherBase.getInstance("RC4/ECB/NoPadding");
        c.init(mode, CryptoBag.secretKey(key));
        return c;
    }

    /** Reads records to the end of wire (or a short field when shortRead); prints how that ends. */
    static void readFailure(String name, byte[] wire, byte[] key, byte[] macSecret, boolean shortRead) {
        ByteArrayOutputStream alerts = new ByteArrayOutputStream();
        RecordOutput alertOut = new RecordOutput(alerts, null);
        alertOut.setVersion(0x0301);
        RecordInput in = new RecordInput(new ByteArrayInputStream(wire), alertOut);
        int records = 0;
        try {
            in.readRecord();
            records++;
            if (key != null) {
                in.readUint8();
                in.setCipher(rc4(CipherBase.DECRYPT_MODE, key), KeyDerivation.newMac(0x0301, "SHA", macSecret), 1);
            }
            if (shortRead) {
                in.readUint16();
            }
            while (true) {
                in.readFully(new byte[in.buffered()]);
                in.readRecord();
                records++;
            }
        } catch (Exception e) {
            System.out.println(name + " " + records + " " + e.getClass().getName() + ": " + e.getMessage() + " alert="
                + hex(alerts.toByteArray()));
        }
    }
}
