import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpsConnection;
import javax.microedition.io.SecureConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.pki.CertificateException;

/**
 * The secure connections against real peers (started by tls_check.py): each argument is one
 * step, "get:URL" (an https GET), "fail:URL" (a connection expected to fail), "echo:HOST:PORT:BYTES"
 * (ssl:// echo), "close:HOST:PORT" (the server closes), "rehandshake:HOST:PORT" (the server
 * renegotiates), and one line of results each.
 */
public class Tls {
    public static void main(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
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
