import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.Reader;

import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.SocketConnection;

/**
 * Network applications as they were written, against the Python peers: a news reader that
 * follows a move by hand and reads its feed through InputStreamReader("UTF-8") in small char
 * reads (a chunked feed whose chunks split characters, a length that lies either way, a server
 * that closes mid-body, one that sends a byte at a time); a weather client that posts a form
 * with its own fields, walks the response's fields by index, sends a cookie back and reads the
 * bodies of 404 and 500; a chat whose reader and writer threads share a socket with its options
 * set, until the peer closes. Arguments: the HTTP server's port, the echo server's port.
 */
public class Apps {
    static String base;

    public static void main(String[] args) throws Exception {
        base = "http://127.0.0.1:" + args[0];
        String[] feeds = { "/script/feed", "/script/feed-chunked", "/script/moved", "/script/feed-long",
            "/script/feed-short", "/script/feed-cut", "/trickle/feed" };
        for (int i = 0; i < feeds.length; i++) {
            news(feeds[i]);
        }
        weather();
        chat(args[1]);
    }

    // ---- the news reader

    static void news(String path) {
        StringBuffer xml = new StringBuffer();
        String url = base + path;
        String outcome = "ok";
        try {
            for (int hops = 0; hops < 3; hops++) {
                HttpConnection c = (HttpConnection) Connector.open(url);
                try {
                    int code = c.getResponseCode();
                    if (code == HttpConnection.HTTP_MOVED_PERM) {
                        String to = c.getHeaderField("Location");
                        System.out.println(path + ": moved to " + to);
                        url = base + to;
                        continue;
                    }
                    System.out.println(path + ": " + code + ", type " + c.getType() + ", length " + c.getLength());
                    Reader r = new InputStreamReader(c.openInputStream(), "UTF-8");
                    char[] buf = new char[7];
                    int n;
                    while ((n = r.read(buf, 0, buf.length)) != -1) {
                        xml.append(buf, 0, n);
                    }
                    r.close();
                    break;
                } finally {
                    c.close();
                }
            }
        } catch (IOException e) {
            outcome = e.toString();
        }
        System.out.println("  " + outcome + " after " + xml.length() + " characters");
        String s = xml.toString();
        for (int at = s.indexOf("<item>"); at >= 0; at = s.indexOf("<item>", at + 1)) {
            int open = s.indexOf("<title>", at), close = s.indexOf("</title>", at);
            if (open < 0 || close < 0) {
                System.out.println("  item cut short");
                break;
            }
            int from = s.indexOf("<description>", at), to = s.indexOf("</description>", at);
            System.out.println("  item: " + escape(s.substring(open + 7, close))
                + (from < 0 || to < 0 ? "" : " / " + escape(s.substring(from + 13, to))));
        }
    }

    // ---- the weather client

    static void weather() throws IOException {
        HttpConnection c = (HttpConnection) Connector.open(base + "/weather");
        c.setRequestMethod(HttpConnection.POST);
        c.setRequestProperty("Content-Type", "application/x-www-form-urlencoded");
        c.setRequestProperty("Accept-Language", "de-DE");
        byte[] form = "city=K%C3%B6ln&units=metric".getBytes();
        c.setRequestProperty("Content-Length", Integer.toString(form.length));
        OutputStream out = c.openOutputStream();
        out.write(form);
        out.flush();
        System.out.println("weather: " + c.getResponseCode() + " " + c.getResponseMessage());
        String cookie = null;
        for (int i = 0; c.getHeaderFieldKey(i) != null; i++) {
            String key = c.getHeaderFieldKey(i);
            System.out.println("  field " + i + ": " + key + " = " + c.getHeaderField(i));
            if (cookie == null && key.equalsIgnoreCase("Set-Cookie")) {
                String value = c.getHeaderField(i);
                cookie = value.indexOf(';') < 0 ? value : value.substring(0, value.indexOf(';'));
            }
        }
        System.out.println("  body: " + text(c.openInputStream()));
        c.close();
        System.out.println("  request:\n" + recorded());

        int[] codes = { 404, 500 };
        for (int i = 0; i < codes.length; i++) {
            c = (HttpConnection) Connector.open(base + "/status/" + codes[i]);
            c.setRequestProperty("Cookie", cookie);
            int code = c.getResponseCode();
            InputStream in = c.openInputStream();
            System.out.println("status " + codes[i] + ": " + code + " " + c.getResponseMessage() + ", length "
                + c.getLength() + ", body: " + text(in) + ", then available " + in.available());
            c.close();
        }
        System.out.println("  request:\n" + recorded());
    }

    static String recorded() throws IOException {
        HttpConnection c = (HttpConnection) Connector.open(base + "/recorded");
        String s = text(c.openInputStream());
        c.close();
        StringBuffer b = new StringBuffer();
        int from = 0;
        for (int end = s.indexOf("\r\n"); end >= 0; from = end + 2, end = s.indexOf("\r\n", from)) {
            String line = s.substring(from, end);
            if (!line.startsWith("Host:") && !line.startsWith("User-Agent:")) {
                b.append("    ").append(line).append('\n');
            }
        }
        b.append("    ").append(s.substring(from));
        return b.toString();
    }

    // ---- the chat

    static void chat(String port) throws Exception {
        final SocketConnection c = (SocketConnection) Connector.open("socket://127.0.0.1:" + port);
        c.setSocketOption(SocketConnection.DELAY, 0);
        c.setSocketOption(SocketConnection.KEEPALIVE, 1);
        c.setSocketOption(SocketConnection.LINGER, 3);
        c.setSocketOption(SocketConnection.RCVBUF, 8192);
        c.setSocketOption(SocketConnection.SNDBUF, 8192);
        System.out.println("chat: delay " + c.getSocketOption(SocketConnection.DELAY) + ", keepalive "
            + c.getSocketOption(SocketConnection.KEEPALIVE) + ", linger " + c.getSocketOption(SocketConnection.LINGER)
            + ", buffers set " + (c.getSocketOption(SocketConnection.RCVBUF) > 0 && c.getSocketOption(SocketConnection.SNDBUF) > 0)
            + ", peer " + c.getAddress() + ", local " + c.getLocalAddress());
        final DataInputStream in = c.openDataInputStream();
        final DataOutputStream out = c.openDataOutputStream();
        final StringBuffer heard = new StringBuffer();
        final int[] messages = new int[1];
        Thread reader = new Thread() {
            public void run() {
                try {
                    while (true) {
                        String m = in.readUTF();
                        synchronized (heard) {
                            messages[0]++;
                            heard.setLength(0);
                            heard.append(m);
                        }
                    }
                } catch (EOFException e) {
                    System.out.println("reader: the peer closed");
                } catch (IOException e) {
                    System.out.println("reader: " + e);
                }
            }
        };
        Thread writer = new Thread() {
            public void run() {
                try {
                    for (int i = 1; i <= 200; i++) {
                        out.writeUTF("message " + i + " Gr\u00fc\u00dfe \u4f60\u597d");
                        if (i % 10 == 0) {
                            out.flush();
                        }
                    }
                    out.flush();
                } catch (IOException e) {
                    System.out.println("writer: " + e);
                }
            }
        };
        reader.start();
        writer.start();
        writer.join();
        // Our side shut: the echo peer closes once it has sent everything back.
        out.close();
        reader.join();
        System.out.println("heard " + messages[0] + " messages, the last " + escape(heard.toString()));
        try {
            out.writeUTF("late");
            out.flush();
            System.out.println("write after close: no failure");
        } catch (IOException e) {
            System.out.println("write after close: " + e);
        }
        in.close();
        c.close();
        try {
            c.getSocketOption(SocketConnection.DELAY);
        } catch (IOException e) {
            System.out.println("option after close: " + e);
        }
        // A chat's server side and its datagram twin: not offered (io/DESIGN.md), as the API allows.
        String[] others = { "socket://:", "socket://:5000", "datagram://127.0.0.1:" + port, "datagram://:" };
        for (int i = 0; i < others.length; i++) {
            String name = others[i].startsWith("datagram://1") ? "datagram://127.0.0.1:PORT" : others[i];
            try {
                Connector.open(others[i]).close();
                System.out.println(name + ": opened");
            } catch (ConnectionNotFoundException e) {
                System.out.println(name + ": not offered");
            }
        }
    }

    static String text(InputStream in) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        int c;
        while ((c = in.read()) != -1) {
            b.write(c);
        }
        return new String(b.toByteArray(), "UTF-8");
    }

    static String escape(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= ' ' && c < 0x7f) {
                b.append(c);
            } else {
                String hex = Integer.toHexString(c);
                b.append("\\u").append("0000".substring(hex.length())).append(hex);
            }
        }
        return b.toString();
    }
}
