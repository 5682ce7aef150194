import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpsConnection;
import javax.microedition.io.SecureConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.io.StreamConnection;
import javax.microedition.pki.CertificateException;

import com.mivo.security.ssl.CipherSuite;
import com.mivo.security.ssl.CipherSuiteList;
import com.mivo.security.ssl.SSLContext;
import com.mivo.security.ssl.SslConnection;
import com.mivo.security.ssl.SslTransport;

/**
 * The secure connections against real peers (started by tls_check.py): each argument is one
 * step, "get:URL" (an https GET), "fail:URL" (a connection expected to fail), "echo:HOST:PORT:BYTES"
 * (ssl:// echo), "close:HOST:PORT" (the server closes), "rehandshake:HOST:PORT" (the server
 * renegotiates), "split:HOST:PORT" (records split and cut up on the way), "anon:HOST:PORT" (an
 * anonymous Diffie-Hellman suite over ssl's engine), and one line of results each.
 */
public class Tls {
    public static void main(String[] args) {
        // The launcher takes at most 20 arguments: an argument may hold several steps, apart by ' '.
        java.util.Vector all = new java.util.Vector();
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            for (int space; (space = a.indexOf(' ')) >= 0; a = a.substring(space + 1)) {
                all.addElement(a.substring(0, space));
            }
            all.addElement(a);
        }
        for (int i = 0; i < all.size(); i++) {
            String a = (String) all.elementAt(i);
            int colon = a.indexOf(':');
            String step = a.substring(0, colon);
            String rest = a.substring(colon + 1);
            try {
                if (step.equals("get")) {
                    get(rest);
                } else if (step.equals("fail")) {
                    get(rest);
                } else if (step.equals("echo")) {
                    echo(rest);
                } else if (step.equals("close")) {
                    serverClose(rest);
                } else if (step.equals("fuzz")) {
                    fuzz(rest);
                } else if (step.equals("rehandshake")) {
                    rehandshake(rest);
                } else if (step.equals("split")) {
                    split(rest);
                } else if (step.equals("anon")) {
                    anon(rest);
                }
            } catch (CertificateException e) {
                System.out.println(step + " CertificateException reason " + e.getReason() + ": " + e.getMessage());
            } catch (Throwable e) {
                System.out.println(step + " " + e.getClass().getName() + ": " + e.getMessage());
            }
        }
    }

    static void get(String url) throws IOException {
        HttpsConnection c = (HttpsConnection) Connector.open(url);
        try {
            SecurityInfo info = c.getSecurityInfo();
            int code = c.getResponseCode();
            InputStream in = c.openInputStream();
            byte[] buf = new byte[4096];
            int total = 0;
            int n;
            StringBuffer head = new StringBuffer();
            while ((n = in.read(buf)) > 0) {
                for (int i = 0; i < n && head.length() < 20; i++) {
                    head.append((char) buf[i]);
                }
                total += n;
            }
            in.close();
            System.out.println("get " + code + " " + info.getCipherSuite() + " " + info.getProtocolName() + " "
                + info.getProtocolVersion() + " port " + c.getPort() + " body " + (total > 0) + " "
                + info.getServerCertificate().getSubject());
        } finally {
            c.close();
        }
    }

    /** The server closes after the handshake: end of stream, the session stays, writing fails. */
    static void serverClose(String rest) throws IOException {
        SecureConnection c = (SecureConnection) Connector.open("ssl://" + rest);
        InputStream in = c.openInputStream();
        OutputStream out = c.openOutputStream();
        int first = in.read();
        String write;
        try {
            out.write(1);
            write = "written";
        } catch (IOException e) {
            write = e.toString();
        }
        boolean kept = com.mivo.security.ssl.SslSessionCache.getInstance().get(rest) != null;
        System.out.println("close " + first + " " + write + "; session kept " + kept);
        in.close();
        out.close();
        c.close();
    }

    /** N connections to a server that mangles its first flight: each must end in an IOException. */
    static void fuzz(String rest) {
        int colon = rest.indexOf(':');
        int n = Integer.parseInt(rest.substring(0, colon));
        String url = rest.substring(colon + 1);
        int io = 0;
        int internal = 0;
        for (int i = 0; i < n; i++) {
            try {
                get(url);
                System.out.println("fuzz " + i + " succeeded");
            } catch (IOException e) {
                io++;
                String m = e.getMessage();
                if (m != null && (m.indexOf("Fatal SSL handshake error") >= 0 || m.indexOf("Unexpected SSL error") >= 0)) {
                    internal++;
                    System.out.println("fuzz " + i + " " + m);
                }
            } catch (Throwable e) {
                System.out.println("fuzz " + i + " " + e);
            }
        }
        System.out.println("fuzz " + n + " ioexceptions " + io + " internal " + internal);
    }

    static void echo(String rest) throws Exception {
        int last = rest.lastIndexOf(':');
        final int bytes = Integer.parseInt(rest.substring(last + 1));
        final SecureConnection c = (SecureConnection) Connector.open("ssl://" + rest.substring(0, last));
        final OutputStream out = c.openOutputStream();
        InputStream in = c.openInputStream();
        final int[] written = new int[1];
        Thread writer = new Thread() {
            public void run() {
                byte[] chunk = new byte[1000];
                try {
                    for (int at = 0; at < bytes; at += chunk.length) {
                        for (int i = 0; i < chunk.length; i++) {
                            chunk[i] = (byte) ('a' + (at + i) % 26);
                        }
                        chunk[chunk.length - 1] = '\n';
                        out.write(chunk);
                        written[0] += chunk.length;
                    }
                } catch (IOException e) {
                    System.out.println("echo writer " + e);
                }
            }
        };
        writer.start();
        byte[] buf = new byte[8192];
        int got = 0;
        boolean same = true;
        while (got < bytes) {
            int n = in.read(buf);
            if (n < 0) {
                break;
            }
            for (int i = 0; i < n; i++) {
                int at = got + i;
                byte want = at % 1000 == 999 ? (byte) '\n' : (byte) ('a' + at % 26);
                if (buf[i] != want) {
                    same = false;
                }
            }
            got += n;
        }
        writer.join();
        SecurityInfo info = c.getSecurityInfo();
        System.out.println("echo " + got + " " + same + " " + info.getCipherSuite() + " " + c.getPort());
        out.close();
        in.close();
        c.close();
    }

    /**
     * One write of 10000 bytes (the server checks that it came as records of at most 4096), read
     * back as one record, then a record of 16384 bytes (pattern i & 0xFF); the server sends each
     * record in pieces that arrive apart.
     */
    static void split(String rest) throws Exception {
        SecureConnection c = (SecureConnection) Connector.open("ssl://" + rest);
        OutputStream out = c.openOutputStream();
        InputStream in = c.openInputStream();
        byte[] data = new byte[10000];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i * 7 + 1);
        }
        out.write(data);
        byte[] buf = new byte[3000];
        int got = 0;
        boolean same = true;
        int n;
        while (got < data.length + 16384 && (n = in.read(buf)) > 0) {
            for (int i = 0; i < n; i++) {
                int at = got + i;
                byte want = at < data.length ? data[at] : (byte) (at - data.length);
                same &= buf[i] == want;
            }
            got += n;
        }
        System.out.println("split " + got + " " + same);
        out.close();
        in.close();
        c.close();
    }

    /**
     * SSL_DH_anon_WITH_RC4_128_MD5, which only the fuller suite lists hold: the engine over a
     * plain socket (an anonymous server has no certificate for the secure open to check) runs
     * the Diffie-Hellman exchange against the echo server and echoes a line over its keys.
     */
    static void anon(String rest) throws Exception {
        final StreamConnection socket = (StreamConnection) Connector.open("socket://" + rest);
        final InputStream socketIn = socket.openInputStream();
        final OutputStream socketOut = socket.openOutputStream();
        CipherSuiteList suites = CipherSuiteList.create(CipherSuiteList.EMPTY);
        suites.add(CipherSuite.lookup(0x18));
        final SSLContext context = new SSLContext(null, suites);
        final String address = rest;
        SslTransport t = new SslTransport(new SslConnection() {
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
                return address;
            }

            public void closeRaw() throws IOException {
                socketIn.close();
                socketOut.close();
                socket.close();
            }
        });
        OutputStream out = t.getOutputStream();
        InputStream in = t.getInputStream();
        out.write("anonymous\n".getBytes());
        StringBuffer got = new StringBuffer();
        int ch;
        while (got.length() < 10 && (ch = in.read()) >= 0) {
            got.append((char) ch);
        }
        System.out.println("anon " + got.toString().equals("anonymous\n") + " " + t.sessionSuite().name + " "
            + t.peerCertificates());
        t.closeTransport();
    }

    /** Asks the echo server to renegotiate, then echoes a line over the new keys. */
    static void rehandshake(String rest) throws Exception {
        SecureConnection c = (SecureConnection) Connector.open("ssl://" + rest);
        OutputStream out = c.openOutputStream();
        InputStream in = c.openInputStream();
        out.write("**REHANDSHAKE**\n".getBytes());
        out.write("after\n".getBytes());
        StringBuffer got = new StringBuffer();
        int ch;
        while ((ch = in.read()) >= 0) {
            got.append((char) ch);
            if (got.toString().endsWith("after\n")) {
                break;
            }
        }
        System.out.println("rehandshake " + got.toString().endsWith("after\n"));
        c.close();
        out.close();
        in.close();
    }
}
