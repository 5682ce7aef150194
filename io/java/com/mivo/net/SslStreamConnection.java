package com.mivo.net;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Random;

import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.microedition.io.SecureConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.io.SocketConnection;
import javax.microedition.pki.Certificate;
import javax.microedition.pki.CertificateException;

import com.mivo.security.crypto.SecureRandom;
import com.mivo.security.pki.TrustedKeyEntry;
import com.mivo.security.pki.TrustedKeyStore;
import com.mivo.security.pki.X500Name;
import com.mivo.security.pki.X509Cert;
import com.mivo.security.pki.X509Extensions;
import com.mivo.security.pki.SubjectAltName;
import com.mivo.security.ssl.CipherSuite;
import com.mivo.security.ssl.SSLContext;
import com.mivo.security.ssl.SslConnection;
import com.mivo.security.ssl.SslTransport;

/**
 * The SSL/TLS client over an opened stream connection, seen as a SecureConnection: the "ssl"
 * scheme (over its own socket) and the transport of https. Both check that the server's
 * certificate names the host they asked for.
 */
public class SslStreamConnection implements SecureConnection, SecurityInfo, ProtocolHandler, SslConnection {
    private SSLContext context;
    SslTransport transport;
    private String host;
    private int port;
    private String address;
    private Connection underlying;
    private InputStream socketIn;
    private OutputStream socketOut;
    /** The ssl scheme's own socket; null under https. */
    private SocketConnection socket;

    public SslStreamConnection() {
    }

    /**
     * The secure open: handshake with the trusted server roots over in and out. Any failure
     * closes the transport and ends as a CertificateException (reason VERIFICATION_FAILED unless
     * it already was one).
     */
    public static SslStreamConnection open(String host, int port, InputStream in, OutputStream out,
                                           Connection connection) throws IOException {
        SslStreamConnection c = new SslStreamConnection();
        c.secureOpen(host, port, in, out, connection);
        return c;
    }

    void secureOpen(String host, int port, InputStream in, OutputStream out, Connection connection)
        throws IOException {
        TrustedKeyEntry[] trusted = TrustedKeyStore.getServerInstance().getEntries();
        SecureRandom.reseedFromHost();
        int r = new Random(System.currentTimeMillis()).nextInt();
        SecureRandom.getDefault().setSeed(new byte[] { (byte) r, (byte) (r >> 8), (byte) (r >> 16), (byte) (r >> 24) });
        SSLContext ctx = new SSLContext();
        for (int i = 0; i < trusted.length; i++) {
            ctx.addTrustedCertificate(trusted[i].getCertificate());
        }
        this.host = host;
        this.port = port;
        socketIn = in;
        socketOut = out;
        underlying = connection;
        context = ctx;
        transport = new SslTransport(this);
        try {
            transport.startHandshake();
        } catch (Exception e) {
            try {
                transport.closeTransport();
            } catch (IOException ignored) {
                // the handshake's failure is the one reported
            }
            if (e instanceof CertificateException) {
                throw (CertificateException) e;
            }
            throw new CertificateException(e.getMessage(), null, CertificateException.VERIFICATION_FAILED);
        }
        transport.open = true;
    }

    /** The "ssl" scheme: "//host:port" with nothing behind it. */
    public Connection openConnection(String name, int mode, boolean timeouts) throws IOException {
        if (!name.startsWith("//")) {
            throw new IllegalArgumentException("Protocol must start with \"//\"");
        }
        ParsedUrl url = new ParsedUrl("ssl", name);
        if ((url.path != null && url.path.length() > 0) || url.query != null || url.fragment != null || url.host == null) {
            throw new IllegalArgumentException("Malformed address");
        }
        SocketConnection s = (SocketConnection) ConnectionOpener.open("socket://" + url.authority, Connector.READ_WRITE,
            false, true);
        OutputStream out;
        try {
            out = s.openOutputStream();
        } catch (IOException e) {
            s.close();
            throw e;
        }
        InputStream in;
        try {
            in = s.openInputStream();
        } catch (IOException e) {
            closeQuietly(out);
            throw e;
        }
        try {
            secureOpen(url.host, url.port, in, out, s);
        } catch (IOException e) {
            closeQuietly(in);
            throw e;
        }
        socket = s;
        try {
            checkServerIdentity(url.host);
        } catch (CertificateException e) {
            closeQuietly(this);
            throw e;
        }
        return this;
    }

    private static void closeQuietly(Object o) {
        try {
            if (o instanceof InputStream) {
                ((InputStream) o).close();
            } else if (o instanceof OutputStream) {
                ((OutputStream) o).close();
            } else if (o instanceof Connection) {
                ((Connection) o).close();
            }
        } catch (IOException e) {
            // closing after a failure; that failure is reported
        }
    }

    /**
     * The https transport: the secure open over the TCP streams, then the server identity. The
     * underlying connection object is closed at once (its streams stay in use).
     */
    public static SslStreamConnection openForHttps(String host, int port, InputStream in, OutputStream out,
                                                   Connection connection) throws IOException {
        SslStreamConnection c;
        try {
            c = open(host, port, in, out, connection);
        } catch (IOException e) {
            closeQuietly(in);
            closeQuietly(out);
            throw e;
        }
        connection.close();
        try {
            c.checkServerIdentity(host);
        } catch (CertificateException e) {
            closeQuietly(c);
            throw e;
        }
        return c;
    }

    /** The server's certificate must name host: by its dNSNames when it has any, else by its CN. */
    void checkServerIdentity(String host) throws CertificateException {
        X509Cert cert = (X509Cert) getServerCertificate();
        X509Extensions alt = cert.getExtension("2.5.29.17");
        boolean anyDns = false;
        if (alt != null) {
            for (SubjectAltName n = alt.altNames; n != null; n = n.next) {
                if (n.nameType == 2) {
                    anyDns = true;
                    if (X500Name.hostMatches(host, n.name)) {
                        return;
                    }
                }
            }
        }
        if (anyDns) {
            throw new CertificateException("Subject alternative names did not match site name:" + host, cert,
                CertificateException.SITENAME_MISMATCH);
        }
        String cn = cert.getSubjectName().getAttribute("2.5.4.3");
        if (cn == null) {
            throw new CertificateException("Common name missing from subject name", cert,
                CertificateException.SITENAME_MISMATCH);
        }
        if (!X500Name.hostMatches(host, cn)) {
            throw new CertificateException(cert, CertificateException.SITENAME_MISMATCH);
        }
    }

    // ---- SslConnection

    public SSLContext getContext() {
        return context;
    }

    public InputStream getSocketInput() {
        return socketIn;
    }

    public OutputStream getSocketOutput() {
        return socketOut;
    }

    public String address() {
        if (address == null) {
            address = host + ":" + port;
        }
        return address;
    }

    public void closeRaw() throws IOException {
        IOException failure = null;
        try {
            if (underlying != null) {
                underlying.close();
            }
        } catch (IOException e) {
            failure = e;
        }
        closeQuietly(socketIn);
        closeQuietly(socketOut);
        if (failure != null) {
            throw failure;
        }
    }

    // ---- the streams

    public InputStream openInputStream() throws IOException {
        if (!transport.open) {
            throw new IOException("Connection closed");
        }
        if (transport.inputState != SslTransport.STREAM_NEVER_OPENED) {
            throw new IOException("Input stream already opened");
        }
        transport.inputState = SslTransport.STREAM_OPEN;
        return transport.getInputStream();
    }

    public OutputStream openOutputStream() throws IOException {
        if (!transport.open) {
            throw new IOException("Connection closed");
        }
        if (transport.outputState != SslTransport.STREAM_NEVER_OPENED) {
            throw new IOException("Output stream already opened");
        }
        transport.outputState = SslTransport.STREAM_OPEN;
        return transport.getOutputStream();
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    public void close() throws IOException {
        IOException failure = null;
        if (transport != null && transport.open) {
            transport.open = false;
            try {
                transport.streamClosed();
            } catch (IOException e) {
                failure = e;
            }
        }
        SocketConnection s = socket;
        if (s != null) {
            socket = null;
            s.close();
        }
        if (failure != null) {
            throw failure;
        }
    }

    // ---- SecurityInfo

    public SecurityInfo getSecurityInfo() throws IOException {
        if (transport == null || !transport.open) {
            throw new IOException("Connection not opened");
        }
        return this;
    }

    public String getCipherSuite() {
        CipherSuite s = transport.sessionSuite();
        return s == null ? null : s.name;
    }

    public Certificate getServerCertificate() {
        X509Cert[] chain = transport.peerCertificates();
        return chain == null || chain.length == 0 ? null : chain[0];
    }

    public String getProtocolVersion() {
        int v = transport.sessionVersion();
        return v == 0x0300 ? "3.0" : v == 0x0301 ? "3.1" : "unknown";
    }

    public String getProtocolName() {
        int v = transport.sessionVersion();
        return v == 0x0300 ? "SSL" : v == 0x0301 ? "TLS" : "unknown";
    }

    // ---- SocketConnection, through the ssl scheme's socket

    private SocketConnection socket() throws IOException {
        if (socket == null) {
            throw new IOException("no connection");
        }
        return socket;
    }

    public String getAddress() throws IOException {
        return socket().getAddress();
    }

    public String getLocalAddress() throws IOException {
        return socket().getLocalAddress();
    }

    public int getPort() throws IOException {
        return socket().getPort();
    }

    public int getLocalPort() throws IOException {
        return socket().getLocalPort();
    }

    public int getSocketOption(byte option) throws IOException {
        return socket().getSocketOption(option);
    }

    public void setSocketOption(byte option, int value) throws IOException {
        socket().setSocketOption(option, value);
    }
}
