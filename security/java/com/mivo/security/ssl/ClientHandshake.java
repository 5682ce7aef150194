package com.mivo.security.ssl;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.Vector;

import javax.microedition.pki.CertificateException;

import com.mivo.security.crypto.BigNum;
import com.mivo.security.crypto.ByteUtil;
import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.CryptoBag;
import com.mivo.security.crypto.MessageDigest;
import com.mivo.security.crypto.RsaSignature;
import com.mivo.security.pki.X500Name;
import com.mivo.security.pki.X509Cert;

import iaik.me.security.PublicKey;

/**
 * The client side of the SSL 3.0 / TLS 1.0 handshake over one transport's records: full
 * handshakes with RSA or Diffie-Hellman key exchange, resumption of a cached session, and the
 * renegotiation a server starts with HelloRequest. Every message is read within its own length
 * (RecordInput.setLimit), and every check that fails sends its alert before it throws.
 */
public final class ClientHandshake {
    static final int HELLO_REQUEST = 0;
    static final int CLIENT_HELLO = 1;
    static final int SERVER_HELLO = 2;
    static final int CERTIFICATE = 11;
    static final int SERVER_KEY_EXCHANGE = 12;
    static final int CERTIFICATE_REQUEST = 13;
    static final int SERVER_HELLO_DONE = 14;
    static final int CLIENT_KEY_EXCHANGE = 16;
    static final int FINISHED = 20;

    static final int KX_RSA = 1;
    static final int KX_DHE = 2;
    static final int KX_DH = 3;
    static final int AUTH_ANON = 1;
    static final int AUTH_RSA = 2;
    static final int AUTH_DSS = 3;
    static final int AUTH_DH = 4;

    /** Application records a renegotiation keeps aside before the server's hello; one more fails it. */
    static final int MAX_RENEGOTIATION_RECORDS = 7;
    /** Bits of the client's Diffie-Hellman exponent. */
    static final int DH_EXPONENT_BITS = 300;

    private final SslTransport transport;
    private final RecordInput in;
    private final RecordOutput out;
    private final SSLContext context;
    private final MessageDigest md5;
    private final MessageDigest sha;

    int version;
    /** The client_version of the last ClientHello: the pre-master secret carries it. */
    int offeredVersion;
    SslSession session;
    boolean resuming;
    CipherSuite suite;
    CryptoBag serverKey;
    KeyDerivation.Keys keys;
    byte[] clientRandom;
    byte[] serverRandom;
    byte[] masterSecret;
    int certificates;
    int keyExchanges;
    int certificateRequests;
    int kxKind;
    int authKind;
    byte[] requestedTypes;
    X500Name[] requestedAuthorities;
    private ByteArrayOutputStream keptData;

    public ClientHandshake(SslTransport transport, RecordInput in, RecordOutput out, SSLContext context) {
        this.transport = transport;
        this.in = in;
        this.out = out;
        this.context = context;
        try {
            SslProvider p = SslProvider.getInstance();
            md5 = p.getDigest("MD5");
            sha = p.getDigest("SHA");
        } catch (Exception e) {
            throw new RuntimeException("No implementation for SHA or MD5: " + e.getMessage());
        }
    }

    public void setVersion(int version) {
        this.version = version;
        out.setVersion(version);
    }

    /** One handshake: mode 1 the connection's first, any other a renegotiation. */
    public void run(int mode) throws IOException {
        md5.reset();
        sha.reset();
        requestedTypes = null;
        requestedAuthorities = null;
        certificates = 0;
        keyExchanges = 0;
        certificateRequests = 0;
        keptData = new ByteArrayOutputStream(32);
        sendClientHello();
        int state = mode == 1 ? 2 : 13;
        while (state != 12) {
            switch (state) {
            case 2:
                state = expect(nextMessageType(), "read1: ", new int[] { SERVER_HELLO }, new int[] { 0 });
                state = serverHello();
                break;
            case 13:
                state = waitForServerHello();
                break;
            case 3:
                state = expect(nextMessageType(), "read2: ", new int[] { CERTIFICATE, SERVER_KEY_EXCHANGE },
                    new int[] { 4, 5 });
                break;
            case 4:
                state = expect(nextMessageType(), "read3: ",
                    new int[] { SERVER_HELLO_DONE, SERVER_KEY_EXCHANGE, CERTIFICATE_REQUEST }, new int[] { 7, 5, 6 });
                break;
            case 5:
                state = expect(nextMessageType(), "read4: ", new int[] { SERVER_HELLO_DONE, CERTIFICATE_REQUEST },
                    new int[] { 7, 6 });
                break;
            case 6:
                state = expect(nextMessageType(), "read5: ", new int[] { SERVER_HELLO_DONE }, new int[] { 7 });
                break;
            case 7:
                clientFlight();
                receiveFinished();
                state = 12;
                break;
            case 10:
                receiveFinished();
                sendFinished();
                state = 12;
                break;
            default:
                throw new SslException("State error: " + state);
            }
        }
        finish();
    }

    /** Processes a message of one of the allowed types and answers the state it leads to. */
    private int expect(int type, String stateName, int[] allowed, int[] next) throws IOException {
        for (int i = 0; i < allowed.length; i++) {
            if (allowed[i] == type) {
                switch (type) {
                case SERVER_HELLO:
                    return 0;  // the caller processes it
                case CERTIFICATE:
                    certificate();
                    break;
                case SERVER_KEY_EXCHANGE:
                    serverKeyExchange();
                    break;
                case CERTIFICATE_REQUEST:
                    certificateRequest();
                    break;
                default:
                    serverHelloDone();
                }
                return next[i];
            }
        }
        fail(SslAlert.UNEXPECTED_MESSAGE, stateName + "Unexpected handshake message " + type);
        return 0;
    }

    private void fail(int description, String message) throws SslException {
        out.sendAlert(SslAlert.FATAL, description);
        throw new SslException(message);
    }

    private void failCertificate(int description, String message, X509Cert cert, byte reason)
        throws CertificateException {
        out.sendAlert(SslAlert.FATAL, description);
        throw new CertificateException(message, cert, reason);
    }

    // ---- reading

    /** The type of the next handshake message; the current record's rest, else a new handshake record. */
    private int nextMessageType() throws IOException {
        in.setLimit(-1);
        if (in.buffered() == 0) {
            int type = in.readRecord();
            if (type != RecordOutput.HANDSHAKE) {
                unexpectedRecord(type);
            }
        }
        return in.readUint8();
    }

    private void unexpectedRecord(int type) throws IOException {
        if (type == RecordOutput.ALERT) {
            SslAlert alert = SslAlert.read(in);
            throw new SslException("Peer send alert: " + alert, alert);
        }
        fail(SslAlert.UNEXPECTED_MESSAGE, "Received unexpected message during handshake: " + RecordInput.contentTypeName(type));
    }

    /** Reads the 3-byte length and bounds the reads that follow to the message body. */
    private void openMessage() throws IOException {
        in.setLimit(in.readUint24());
    }

    /** The body must be read to its end: a message longer than its fields is malformed. */
    private void closeMessage() throws IOException {
        if (in.remaining() != 0) {
            fail(SslAlert.DECODE_ERROR, "Invalid SSL message (length)!");
        }
        in.setLimit(-1);
        in.hashHandshake(md5, sha);
    }

    private byte[] readBytes(int n) throws IOException {
        if (n > in.remaining()) {
            throw new SslException(RecordInput.EOF_MESSAGE);
        }
        byte[] b = new byte[n];
        in.readFully(b);
        return b;
    }

    // ---- ClientHello and ServerHello

    private void sendClientHello() throws IOException {
        int min = context.versions[0];
        int max = context.versions[1];
        if (session != null) {
            min = session.version;
            max = session.version;
        }
        if (session == null || !session.valid) {
            session = context.sessionCache != null ? context.sessionCache.get(transport.address()) : null;
            if (session == null) {
                session = new SslSession(max);
                resuming = false;
            } else {
                resuming = !session.id.isEmpty();
                min = session.version;
                max = session.version;
            }
        } else {
            resuming = !session.id.isEmpty();
        }
        int recordVersion = min == SSLContext.SSL30 && max == SSLContext.TLS10 ? SSLContext.TLS10 : min;
        out.setVersion(recordVersion);
        clientRandom = new byte[32];
        context.random.nextBytes(clientRandom);
        offeredVersion = session.version;
        SslSessionId id = resuming ? session.id : new SslSessionId();
        CipherSuiteList suites = context.enabledSuites;
        out.writeUint8(CLIENT_HELLO);
        out.writeUint24(39 + id.length() + 2 * suites.size());
        out.writeUint16(offeredVersion);
        out.write(clientRandom);
        id.write(out);
        suites.writeTo(out);
        out.writeUint8(1);
        out.writeUint8(0);
        out.hashHandshake(md5, sha);
        out.flushRecord(RecordOutput.HANDSHAKE);
    }

    /** State 13: application data may still come before the server's hello. */
    private int waitForServerHello() throws IOException {
        int records = 0;
        while (true) {
            in.setLimit(-1);
            int type = in.readRecord();
            if (type == RecordOutput.HANDSHAKE) {
                int t = in.readUint8();
                if (t == SERVER_HELLO) {
                    return serverHello();
                }
                if (t == HELLO_REQUEST) {
                    in.readUint24();
                    in.skipHash();
                    return 2;
                }
                fail(SslAlert.UNEXPECTED_MESSAGE, "read1r: Unexpected handshake message " + t);
            } else if (type == RecordOutput.APPLICATION_DATA) {
                if (++records > MAX_RENEGOTIATION_RECORDS) {
                    throw new SslException("Server does not start renegotiating process");
                }
                byte[] chunk = new byte[1024];
                while (in.buffered() > 0) {
                    int n = in.read(chunk, 0, chunk.length);
                    keptData.write(chunk, 0, n);
                }
            } else {
                unexpectedRecord(type);
            }
        }
    }

    private int serverHello() throws IOException {
        openMessage();
        int serverVersion = in.readUint16();
        if (serverVersion < context.versions[0] || serverVersion > context.versions[1]) {
            fail(SslAlert.PROTOCOL_VERSION, "Server selected SSL version " + (serverVersion >> 8) + "."
                 + (serverVersion & 0xFF) + " not enabled or not valid!");
        }
        setVersion(serverVersion);
        serverRandom = readBytes(32);
        SslSessionId id = SslSessionId.read(in);
        CipherSuite chosen = CipherSuite.lookup(in.readUint16());
        if (in.readUint8() != 0) {
            throw new SslException("Server did not select NULL compression");
        }
        if (in.remaining() > 0) {
            // Extensions: one vector that fills the rest of the message; none is understood here.
            int n = in.readUint16();
            if (n != in.remaining()) {
                fail(SslAlert.DECODE_ERROR, "Invalid ServerHello extensions");
            }
            readBytes(n);
        }
        if (resuming && !id.equals(session.id)) {
            resuming = false;
        }
        int next;
        if (resuming) {
            if (session.version != serverVersion) {
                fail(SslAlert.HANDSHAKE_FAILURE, "Server tried to resume a session with a different protocol version!");
            }
            suite = session.suite;
            masterSecret = session.masterSecret;
            classify();
            keys = KeyDerivation.computeKeys(version, suite, masterSecret, clientRandom, serverRandom, context.random);
            next = 10;
        } else {
            if (session.suite == CipherSuite.NULL_WITH_NULL_NULL) {
                session.version = serverVersion;
            } else {
                session.invalidate();
                session = new SslSession(serverVersion);
            }
            session.suite = chosen;
            if (!context.enabledSuites.contains(chosen)) {
                fail(SslAlert.HANDSHAKE_FAILURE, "Server selected a not enabled cipher suite?!");
            }
            suite = chosen;
            classify();
            next = 3;
        }
        session.id = id;
        closeMessage();
        return next;
    }

    private void classify() throws SslException {
        String kx = suite.keyExchange;
        if (kx.startsWith("DHE_RSA")) {
            kxKind = KX_DHE;
            authKind = AUTH_RSA;
        } else if (kx.startsWith("DHE_DSS")) {
            kxKind = KX_DHE;
            authKind = AUTH_DSS;
        } else if (kx.startsWith("DH_anon")) {
            kxKind = KX_DHE;
            authKind = AUTH_ANON;
        } else if (kx.startsWith("DH_RSA") || kx.startsWith("DH_DSS")) {
            kxKind = KX_DH;
            authKind = AUTH_DH;
        } else if (kx.startsWith("RSA")) {
            kxKind = KX_RSA;
            authKind = AUTH_RSA;
        } else {
            fail(SslAlert.INTERNAL_ERROR, "Unsupported key exchange algorithm: " + kx);
        }
    }

    // ---- the server's certificate, key exchange and requests

    private void certificate() throws IOException {
        certificates++;
        openMessage();
        int listLength = in.readUint24();
        if (listLength != in.remaining()) {
            fail(SslAlert.DECODE_ERROR, "Invalid SSL message (length)!");
        }
        Vector chain = new Vector();
        X509Cert last = null;
        while (in.remaining() > 0) {
            byte[] der = in.readVector24();
            try {
                last = new X509Cert(der);
            } catch (Exception e) {
                failCertificate(SslAlert.CERTIFICATE_UNKNOWN, "Error decoding Certificate: " + e.getMessage(), last,
                    CertificateException.VERIFICATION_FAILED);
            }
            chain.addElement(last);
        }
        if (chain.size() == 0) {
            failCertificate(SslAlert.BAD_CERTIFICATE, "Server sends empty certificate chain!", null,
                CertificateException.BROKEN_CHAIN);
        }
        X509Cert[] certs = new X509Cert[chain.size()];
        chain.copyInto(certs);
        transport.peerCertificates = certs;
        serverKey = certs[0].getPublicKey();
        if (context.chainVerifier != null) {
            try {
                context.chainVerifier.verifyChain(certs, null);
            } catch (CertificateException e) {
                failCertificate(SslAlert.BAD_CERTIFICATE, "Server certificate rejected by ChainVerifier: "
                    + e.getMessage(), certs[certs.length - 1], e.getReason());
            }
        }
        session.peerCertificates = certs;
        closeMessage();
    }

    private void serverKeyExchange() throws IOException {
        keyExchanges++;
        if (kxKind == KX_DH) {
            fail(SslAlert.UNEXPECTED_MESSAGE, "Diffie-Hellman key exchange error. Server sends ServerKeyExchange message.");
        }
        if (kxKind == KX_RSA && !temporaryRsaAllowed()) {
            // Only an export suite over a key longer than its limit may replace the server's key.
            fail(SslAlert.UNEXPECTED_MESSAGE, "ServerKeyExchange is not allowed for " + suite.name);
        }
        openMessage();
        int start = in.position();
        CryptoBag temporary;
        if (kxKind == KX_RSA) {
            BigNum modulus = new BigNum(1, in.readVector16());
            BigNum exponent = new BigNum(1, in.readVector16());
            if (modulus.bitLength() > suite.exportLimit) {
                fail(SslAlert.ILLEGAL_PARAMETER, "Temporary RSA key longer than " + suite.exportLimit + " bits");
            }
            temporary = PublicKey.rsaPublicKey(modulus, exponent);
        } else {
            BigNum p = new BigNum(1, in.readVector16());
            BigNum g = new BigNum(1, in.readVector16());
            BigNum ys = new BigNum(1, in.readVector16());
            temporary = PublicKey.dhPublicKey(ys, CryptoBag.dhParameters(p, g));
        }
        byte[] params = new byte[in.position() - start];
        System.arraycopy(in.buf(), start, params, 0, params.length);
        if (authKind != AUTH_ANON) {
            byte[] signature = in.readVector16();
            if (serverKey == null) {
                fail(SslAlert.HANDSHAKE_FAILURE, "Server didn't send his Certificate.");
            }
            String problem = null;
            try {
                if (!signatureMatches(signature, params)) {
                    problem = "Signature verification error!";
                }
            } catch (Exception e) {
                problem = e.getMessage();
            }
            if (problem != null) {
                fail(SslAlert.DECRYPT_ERROR, "ServerKeyExchange signature error: " + problem);
            }
        }
        serverKey = temporary;
        closeMessage();
    }

    private boolean temporaryRsaAllowed() {
        if (suite.exportLimit == -1 || serverKey == null || serverKey.getType() != CryptoBag.RSA_PUBLIC) {
            return false;
        }
        return serverKey.keyLength() > suite.exportLimit;
    }

    private boolean signatureMatches(byte[] signature, byte[] params) throws Exception {
        byte[] signed = ByteUtil.concat(ByteUtil.concat(clientRandom, serverRandom), params);
        SslProvider p = SslProvider.getInstance();
        if (authKind == AUTH_RSA) {
            CipherBase rsa = p.getCipher("RSA/ECB/PKCS1Padding/Verify", SslProvider.DECRYPT, serverKey, null, context.random);
            byte[] hashes = rsa.doFinal(signature);
            byte[] expected = ByteUtil.concat(p.getDigest("MD5").digest(signed), p.getDigest("SHA").digest(signed));
            return ByteUtil.deepEquals(hashes, expected);
        }
        RsaSignature dss = p.getSignature("SHA1withDSA", SslProvider.VERIFY, serverKey);
        dss.update(signed);
        return dss.verify(signature);
    }

    private void certificateRequest() throws IOException {
        certificateRequests++;
        openMessage();
        requestedTypes = in.readVector8();
        int total = in.readUint16();
        if (total != in.remaining()) {
            fail(SslAlert.DECODE_ERROR, "Invalid SSL message (length)!");
        }
        Vector names = new Vector();
        while (in.remaining() > 0) {
            byte[] der = in.readVector16();
            try {
                names.addElement(new X500Name(der));
            } catch (Exception e) {
                throw new SslException("SecurityProvider error parsing principal: " + e.getMessage());
            }
        }
        requestedAuthorities = new X500Name[names.size()];
        names.copyInto(requestedAuthorities);
        closeMessage();
    }

    private void serverHelloDone() throws IOException {
        openMessage();
        closeMessage();
        if (authKind != AUTH_ANON && certificates == 0) {
            fail(SslAlert.HANDSHAKE_FAILURE, "Server did not send certificate message");
        }
        if (kxKind == KX_DHE && keyExchanges == 0) {
            fail(SslAlert.HANDSHAKE_FAILURE, "Server did not send server key exchange message");
        }
        if (authKind == AUTH_ANON && certificateRequests > 0) {
            fail(SslAlert.HANDSHAKE_FAILURE, "An anonymous server requested a client certificate.");
        }
    }

    // ---- the client's flight

    private void clientFlight() throws IOException {
        if (certificateRequests > 0) {
            context.chooseClientCredentials(requestedAuthorities, requestedTypes);
            if (version == SSLContext.SSL30) {
                out.sendAlert(SslAlert.WARNING, SslAlert.NO_CERTIFICATE);
            } else {
                out.writeUint8(CERTIFICATE);
                out.writeUint24(3);
                out.writeUint24(0);
                out.hashHandshake(md5, sha);
                out.flushRecord(RecordOutput.HANDSHAKE);
            }
        }
        byte[] preMaster;
        byte[] body;
        if (kxKind == KX_RSA) {
            preMaster = new byte[48];
            context.random.nextBytes(preMaster);
            preMaster[0] = (byte) (offeredVersion >> 8);
            preMaster[1] = (byte) offeredVersion;
            byte[] encrypted;
            try {
                CipherBase rsa = SslProvider.getInstance().getCipher("RSA/ECB/PKCS1Padding/Encrypt", SslProvider.ENCRYPT,
                    serverKey, null, context.random);
                encrypted = rsa.doFinal(preMaster);
            } catch (Exception e) {
                throw new SslException("Unable to encrypt preMasterSecret: " + e.getMessage());
            }
            if (version == SSLContext.SSL30) {
                body = encrypted;
            } else {
                body = new byte[encrypted.length + 2];
                body[0] = (byte) (encrypted.length >> 8);
                body[1] = (byte) encrypted.length;
                System.arraycopy(encrypted, 0, body, 2, encrypted.length);
            }
        } else {
            if (serverKey == null || serverKey.getType() != CryptoBag.DH_PUBLIC) {
                fail(SslAlert.HANDSHAKE_FAILURE, "Server did not send a Diffie-Hellman key");
            }
            CryptoBag params = serverKey.getBag(18);
            BigNum p = params.getBigNum(19);
            BigNum g = params.getBigNum(20);
            BigNum x = new BigNum(DH_EXPONENT_BITS, context.random);
            preMaster = serverKey.getBigNum(17).modPow(x, p).toByteArray(false);
            byte[] yc = g.modPow(x, p).toByteArray(false);
            body = new byte[yc.length + 2];
            body[0] = (byte) (yc.length >> 8);
            body[1] = (byte) yc.length;
            System.arraycopy(yc, 0, body, 2, yc.length);
        }
        masterSecret = KeyDerivation.masterSecret(version, preMaster, clientRandom, serverRandom);
        session.masterSecret = masterSecret;
        keys = KeyDerivation.computeKeys(version, suite, masterSecret, clientRandom, serverRandom, context.random);
        out.writeUint8(CLIENT_KEY_EXCHANGE);
        out.writeUint24(body.length);
        out.write(body);
        out.hashHandshake(md5, sha);
        out.flushRecord(RecordOutput.HANDSHAKE);
        sendFinished();
    }

    private void sendFinished() throws IOException {
        out.writeUint8(1);
        out.flushRecord(RecordOutput.CHANGE_CIPHER_SPEC);
        out.setCipher(keys.writeCipher, keys.writeMac, suite.cipherType());
        byte[] verify = KeyDerivation.finishedHash(version, masterSecret, md5, sha, KeyDerivation.CLIENT);
        out.writeUint8(FINISHED);
        out.writeUint24(verify.length);
        out.write(verify);
        out.hashHandshake(md5, sha);
        out.flushRecord(RecordOutput.HANDSHAKE);
    }

    private void receiveFinished() throws IOException {
        in.setLimit(-1);
        int type = in.readRecord();
        if (type != RecordOutput.CHANGE_CIPHER_SPEC) {
            unexpectedRecord(type);
        }
        if (in.readUint8() != 1 || in.buffered() != 0) {
            fail(SslAlert.ILLEGAL_PARAMETER, "Invalid change cipher spec message!");
        }
        in.setCipher(keys.readCipher, keys.readMac, suite.cipherType());
        int t = nextMessageType();
        if (t != FINISHED) {
            fail(SslAlert.UNEXPECTED_MESSAGE, "Unexpected handshake message: " + t);
        }
        byte[] expected = KeyDerivation.finishedHash(version, masterSecret, md5, sha, KeyDerivation.SERVER);
        openMessage();
        byte[] got = readBytes(in.remaining());
        if (!ByteUtil.deepEquals(got, expected)) {
            fail(SslAlert.DECRYPT_ERROR, "Bad hash in Finished message.");
        }
        closeMessage();
    }

    /** State 12: the session becomes the transport's (and the cache's); kept data goes back to the reader. */
    private void finish() {
        session.valid = true;
        if (!suite.keyExchange.equals("NULL") && context.sessionCache != null && !session.id.isEmpty()) {
            context.sessionCache.put(transport.address(), session);
        }
        transport.session = session;
        if (keptData.size() > 0) {
            in.pushBack(keptData.toByteArray());
        }
        keptData = null;
    }
}
