import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.StreamConnection;

import com.mivo.net.ProxyTunnel;
import com.mivo.util.KeyValueList;

/**
 * The HTTP client against the recording server: the request bytes as sent (fetched back from
 * /recorded, the server's port shown as PORT), the response forms and the bodies. Arguments: the
 * server's port, then "mended" for the run with odd properties (a tiny output buffer, an empty
 * proxy name), "proxy" for the run through the server as proxy, or "stalled" and the port of a
 * listener that never completes a connect (the plain run, which first gives such a connect up).
 */
public class Http {
    static String port;
    static String base;

    public static void main(String[] args) throws Exception {
        port = args[0];
        base = "http://127.0.0.1:" + port;
        if (args.length > 2 && args[1].equals("stalled")) {
            abandonedConnect(args[2]);
        }
        if (args.length > 1 && args[1].equals("mended")) {
            tinyOutputBuffer();
            return;
        }
        if (args.length > 1 && args[1].equals("proxy")) {
            throughProxy();
            return;
        }
        requests();
        refusals();
        injections();
        responses();
        endless();
        bodies();
        tunnels();
    }

    static HttpConnection open(String path) throws IOException {
        return (HttpConnection) Connector.open(base + path);
    }

    // ---- requests as sent

    static void requests() throws IOException {
        HttpConnection c = open("/size/5?x=1#fragment");
        System.out.println("GET: " + c.getResponseCode() + " " + c.getResponseMessage() + ", body " + text(c) + ", file "
            + c.getFile() + ", query " + c.getQuery() + ", ref " + c.getRef() + ", host " + c.getHost());
        c.close();
        printRecorded("GET");

        c = open("");
        c.setRequestProperty("X-First", "1");
        c.setRequestProperty("User-Agent", "Mine/2");
        c.setRequestProperty("X-Folded", "a\r\n b");
        System.out.println("no path: " + c.getResponseCode());
        c.close();
        printRecorded("user agent set");

        c = open("/size/1");
        c.setRequestMethod(HttpConnection.POST);
        OutputStream out = c.openOutputStream();
        out.write(pattern(100));
        out.close();
        System.out.println("POST: " + c.getResponseCode());
        c.close();
        printRecorded("POST of 100");

        // The client's own fields set in other cases: each is sent once, and a flushed body is
        // chunked without a Content-Length beside it.
        c = open("/size/1");
        c.setRequestMethod(HttpConnection.POST);
        c.setRequestProperty("content-length", "5");
        c.setRequestProperty("HOST", "example.com");
        c.setRequestProperty("user-agent", "Mine/3");
        out = c.openOutputStream();
        out.write(pattern(5));
        out.flush();
        System.out.println("own fields in lower case: " + c.getResponseCode() + ", content-length "
            + c.getRequestProperty("content-length") + ", user-agent " + c.getRequestProperty("USER-AGENT"));
        c.close();
        printRecorded("own fields in lower case");

        // The coding named in another case (HTTP compares codings without case): the body goes in
        // chunks, as for "chunked", never framed by a Content-Length beside the coding.
        c = open("/size/1");
        c.setRequestMethod(HttpConnection.POST);
        c.setRequestProperty("TRANSFER-encoding", "Chunked");
        out = c.openOutputStream();
        out.write(pattern(5));
        out.close();
        System.out.println("coding Chunked on a plain body: " + c.getResponseCode());
        c.close();
        printRecorded("coding Chunked on a plain body");

        c = open("/size/1");
        c.setRequestMethod(HttpConnection.POST);
        out = c.openOutputStream();
        out.write(pattern(5000));
        out.close();
        c.close();
        printChunks("POST of 5000", recorded());

        c = open("/size/1");
        c.setRequestMethod(HttpConnection.POST);
        out = c.openOutputStream();
        out.write(pattern(10));
        out.flush();
        out.write(pattern(3));
        out.close();
        c.close();
        String r = recorded();
        printChunks("POST of 10, flush, 3", r);
        System.out.println("  chunked head: " + (r.indexOf("Transfer-Encoding: chunked\r\n") > 0) + ", length: "
            + (r.indexOf("Content-Length") >= 0));
    }

    // ---- what the request side refuses

    static void refusals() throws IOException {
        HttpConnection c = open("/size/1");
        try {
            c.setRequestProperty("X-Bad", "a\r\nb");
        } catch (IllegalArgumentException e) {
            System.out.println("folded value without white space: " + e.getMessage());
        }
        try {
            c.setRequestMethod("PUT");
        } catch (IOException e) {
            System.out.println("PUT: " + e.getMessage());
        }
        OutputStream out = c.openOutputStream();
        c.setRequestMethod("PUT");
        System.out.println("PUT after openOutputStream: ignored, method " + c.getRequestMethod());
        try {
            c.openOutputStream();
        } catch (IOException e) {
            System.out.println("second output stream: IOException");
        }
        out.close();
        try {
            c.setRequestProperty("X-Late", "1");
        } catch (IOException e) {
            System.out.println("property after the request: " + e.getMessage());
        }
        try {
            out.write(1);
        } catch (IOException e) {
            System.out.println("write after close: " + e.getClass().getName() + " " + e.getMessage());
        }
        c.close();
        try {
            c.getResponseCode();
        } catch (IOException e) {
            System.out.println("after close: " + e.getMessage());
        }
        System.out.println("URL after close: " + c.getURL().substring(0, 7) + "..., port is the server's: "
            + (c.getPort() == Integer.parseInt(port)));
        try {
            Connector.open("http://");
        } catch (IllegalArgumentException e) {
            System.out.println("http:// " + e.getMessage());
        }
    }

    // ---- what a MIDlet cannot slip into the request: fields, lines or a body length of its own

    // A name and a value each; every pair is refused.
    static final String[][] INJECTED = {
        { "X-Bad", "a\r\nb" }, { "X-Bad", "a\nEvil: 1" }, { "X-Bad", "a\rEvil: 1" }, { "X-Bad", "a\r\n" },
        { "X-Bad\r\nEvil", "1" }, { "X-Bad\n", "1" }, { "X-Bad: 1\r\nEvil", "1" }, { "", "1" }, { "X:Y", "1" },
    };

    static void injections() throws IOException {
        HttpConnection c = open("/size/1");
        StringBuffer refused = new StringBuffer("injected fields refused:");
        for (int i = 0; i < INJECTED.length; i++) {
            try {
                c.setRequestProperty(INJECTED[i][0], INJECTED[i][1]);
                refused.append(" accepted ").append(escape(INJECTED[i][0] + "=" + INJECTED[i][1]));
            } catch (IllegalArgumentException e) {
                refused.append(' ').append(e.getMessage().substring(8, 11));
            }
        }
        System.out.println(refused);
        // A body length the MIDlet states is replaced by the length of the body it writes.
        c.setRequestMethod(HttpConnection.POST);
        c.setRequestProperty("Content-Length", "3");
        c.setRequestProperty("X-Tab", "a\tb");
        OutputStream out = c.openOutputStream();
        out.write(pattern(10));
        out.close();
        System.out.println("Content-Length 3 over a body of 10: " + c.getResponseCode());
        c.close();
        printRecorded("Content-Length 3 over a body of 10");
        c = open("/size/1");
        c.setRequestProperty("Content-Length", "50");
        System.out.println("Content-Length 50 over no body: " + c.getResponseCode());
        c.close();
        printRecorded("Content-Length 50 over no body");

        String[] urls = { "/size/1\r\nEvil: 1", "/size/1?q=\nEvil", "/size/1?\u0000", "/size\u007f/1" };
        for (int i = 0; i < urls.length; i++) {
            try {
                Connector.open(base + urls[i]).close();
                System.out.println("URL " + escape(urls[i]) + ": opened");
            } catch (IllegalArgumentException e) {
                System.out.println("URL " + escape(urls[i]) + ": " + e.getMessage());
            }
        }
        c = open("/no such?a b");
        System.out.println("spaces in the URL: " + c.getResponseCode() + ", file " + c.getFile() + ", query " + c.getQuery());
        c.close();
        printRecorded("spaces in the URL");
    }

    // ---- response forms

    static final String[] SCRIPTS = {
        "no-reason", "empty-reason", "continue", "interim", "blank-first", "short-body", "chunk-extension", "empty-coding",
        "other-coding", "prefix-coding", "chunked-last", "length-and-other-coding", "bad-terminator", "bad-chunk-size", "padded-chunk-size", "huge-chunk-size", "overflow-chunk-size", "cut-chunked", "cut-chunk", "two-lengths", "same-lengths",
        "length-and-chunked", "negative-length", "word-length", "not-http", "no-space", "bad-code", "malformed-field",
        "empty-key", "empty", "cut-head", "cut-after-status", "long-line", "many-headers", "long-fold", "line-at-limit", "line-past-limit", "big-head",
        "interim-32", "interim-33" };

    static void responses() throws IOException {
        for (int i = 0; i < SCRIPTS.length; i++) {
            HttpConnection c = open("/script/" + SCRIPTS[i]);
            StringBuffer line = new StringBuffer(SCRIPTS[i]).append(": ");
            try {
                line.append(c.getResponseCode()).append(" \"").append(c.getResponseMessage()).append('"');
                if (c.getHeaderField("x-first") != null || c.getHeaderField("x-second") != null) {
                    line.append(", x-first ").append(c.getHeaderField("x-first")).append(", x-second ")
                        .append(c.getHeaderField("X-Second"));
                }
                if (c.getHeaderField("transfer-encoding") != null) {
                    line.append(", length ").append(c.getLength());
                }
                line.append(", body \"").append(text(c)).append('"');
            } catch (IOException e) {
                line.append(e.getClass().getName()).append(' ').append(e.getMessage());
            }
            System.out.println(line);
            c.close();
        }

        // Answers without a body from a server that keeps the connection open: a read that
        // waited for the body their Content-Length or coding names would never end.
        String[] held = { "no-content", "not-modified", "not-modified-chunked" };
        for (int i = 0; i < held.length; i++) {
            HttpConnection c = open("/held/" + held[i]);
            System.out.println(held[i] + " kept open: " + c.getResponseCode() + ", length " + c.getLength()
                + ", body \"" + text(c) + "\"");
            c.close();
        }

        HttpConnection c = open("/script/no-reason");
        try {
            c.getResponseCode();
        } catch (IOException e) {
            // the same failure follows
        }
        try {
            c.openInputStream();
            System.out.println("after a broken head: stream opened, code " + c.getResponseCode());
        } catch (IOException e) {
            System.out.println("after a broken head: " + e.getMessage());
        }
        c.close();

        c = open("/script/headers");
        System.out.println("set-cookie " + c.getHeaderField("Set-Cookie") + ", fields:");
        for (int i = 0; c.getHeaderFieldKey(i) != null; i++) {
            System.out.println("  " + c.getHeaderFieldKey(i) + " = " + escape(c.getHeaderField(i)));
        }
        System.out.println("field -1 " + c.getHeaderField(-1) + ", date " + c.getDate() + ", expires " + c.getExpiration()
            + ", last-modified " + c.getLastModified() + ", x-number " + c.getHeaderFieldInt("x-number", -1)
            + ", x-text " + c.getHeaderFieldInt("x-text", -1) + ", x-date " + c.getHeaderFieldDate("x-text", -2)
            + ", type " + c.getType() + ", encoding " + c.getEncoding() + ", length " + c.getLength());
        c.close();

        c = open("/size/100");
        c.setRequestMethod(HttpConnection.HEAD);
        System.out.println("HEAD: " + c.getResponseCode() + ", length " + c.getLength() + ", body \"" + text(c) + "\"");
        c.close();
    }

    // ---- servers that send a head without end, and one that is slow but lives

    static final String[] ENDLESS = { "continue", "fields", "long-fields", "line", "returns", "fold" };

    static void endless() throws IOException {
        for (int i = 0; i < ENDLESS.length; i++) {
            HttpConnection c = open("/endless/" + ENDLESS[i]);
            try {
                System.out.println("endless " + ENDLESS[i] + ": " + c.getResponseCode());
            } catch (IOException e) {
                System.out.println("endless " + ENDLESS[i] + ": " + e.getMessage());
            }
            c.close();
        }
        HttpConnection c = open("/slow/interim");
        System.out.println("slow interim: " + c.getResponseCode() + ", x-second " + c.getHeaderField("x-second")
            + ", body \"" + text(c) + "\"");
        c.close();
    }

    // ---- bodies of every size, in every framing, read in every step

    static final int[] SIZES = { 0, 1, 255, 256, 257, 1000, 4096, 100000 };
    static final int[] STEPS = { 1, 7, 256, 5000 };

    static void bodies() throws IOException {
        String[] kinds = { "/size/", "/chunked/", "/close/" };
        for (int k = 0; k < kinds.length; k++) {
            int good = 0;
            int cases = 0;
            for (int s = 0; s < SIZES.length; s++) {
                for (int t = 0; t < STEPS.length; t++) {
                    if (SIZES[s] > 5000 && STEPS[t] < 256) {
                        continue;  // long bodies in small steps only cost time
                    }
                    cases++;
                    HttpConnection c = open(kinds[k] + SIZES[s]);
                    InputStream in = c.openInputStream();
                    byte[] b = new byte[STEPS[t]];
                    int total = 0;
                    boolean same = true;
                    int n;
                    while ((n = STEPS[t] == 1 ? single(in, b) : in.read(b, 0, b.length)) >= 0) {
                        for (int i = 0; i < n; i++) {
                            same &= (b[i] & 0xFF) == ((total + i) * 31 + 7 & 0xFF);
                        }
                        total += n;
                    }
                    if (same && total == SIZES[s]) {
                        good++;
                    } else {
                        System.out.println(kinds[k] + SIZES[s] + " in steps of " + STEPS[t] + ": " + total + " bytes, equal " + same);
                    }
                    in.close();
                    c.close();
                }
            }
            System.out.println(kinds[k] + "N: " + good + " of " + cases + " bodies whole");
        }
    }

    static int single(InputStream in, byte[] b) throws IOException {
        int c = in.read();
        if (c < 0) {
            return -1;
        }
        b[0] = (byte) c;
        return 1;
    }

    // ---- a connect that never completes, given up from another thread

    /**
     * The request goes to a listener whose backlog is full: the system drops its SYNs, so the
     * connect would wait the system's connect time-out (about two minutes). Another thread closes
     * the connection after a second, as the installer's silence watch does; the request then ends
     * with an IOException, long before that time-out.
     */
    static void abandonedConnect(String stalledPort) throws Exception {
        final HttpConnection c = (HttpConnection) Connector.open("http://127.0.0.1:" + stalledPort + "/size/1");
        Thread closer = new Thread() {
            public void run() {
                try {
                    Thread.sleep(1000);
                    c.close();
                } catch (Exception e) {
                    System.out.println("close while connecting: " + e);
                }
            }
        };
        long start = System.currentTimeMillis();
        closer.start();
        try {
            System.out.println("connect that never completes: answered " + c.getResponseCode());
        } catch (IOException e) {
            long ms = System.currentTimeMillis() - start;
            System.out.println("connect that never completes, closed from another thread: " + e.getMessage()
                + ", before the system's connect time-out: " + (ms < 60000));
        }
        closer.join();
    }

    // ---- the CONNECT tunnel of https through a proxy (the server stands in for the proxy)

    static void tunnels() throws IOException {
        String[] targets = { "secure.host:443", "secure.host:407", "secure.host:9" };
        for (int i = 0; i < targets.length; i++) {
            StreamConnection s = (StreamConnection) Connector.open("socket://127.0.0.1:" + port);
            DataOutputStream out = s.openDataOutputStream();
            DataInputStream in = s.openDataInputStream();
            KeyValueList properties = new KeyValueList();
            properties.add("Proxy-Foo", "bar");
            try {
                ProxyTunnel.open(out, in, targets[i], i == 0 ? "user" : null, "secret", properties);
                System.out.println("tunnel to " + targets[i] + ": standing");
            } catch (IOException e) {
                String m = e.getMessage();
                System.out.println("tunnel to " + targets[i] + ": " + (m.length() > 200 ? escape(m.substring(0, 60)) + "... ("
                    + m.length() + " characters)" : escape(m)));
            }
            in.close();
            out.close();
            s.close();
            if (i == 0) {
                printRecorded("CONNECT");
            }
        }
    }

    // ---- the runs with odd properties

    static void tinyOutputBuffer() throws IOException {
        HttpConnection c = open("/size/2");
        c.setRequestMethod(HttpConnection.POST);
        OutputStream out = c.openOutputStream();
        out.write(pattern(100));
        out.close();
        System.out.println("POST of 100 with outputBufferSize 10: " + c.getResponseCode() + " " + text(c));
        c.close();
        printChunks("  sent as", recorded());
    }

    static void throughProxy() throws IOException {
        HttpConnection c = (HttpConnection) Connector.open("http://origin.invalid:8080/size/3?q#f");
        c.setRequestProperty("Proxy-Connection", "keep");
        System.out.println("through the proxy: " + c.getResponseCode() + ", body " + text(c));
        c.close();
        printRecorded("through the proxy");
    }

    // ---- helpers

    static byte[] pattern(int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) (i * 31 + 7);
        }
        return b;
    }

    static String text(HttpConnection c) throws IOException {
        InputStream in = c.openInputStream();
        StringBuffer b = new StringBuffer();
        int ch;
        while ((ch = in.read()) >= 0) {
            b.append(ch >= ' ' && ch < 0x7F ? (char) ch : '.');
        }
        in.close();
        return b.toString();
    }

    static String recorded() throws IOException {
        HttpConnection c = open("/recorded");
        InputStream in = c.openInputStream();
        StringBuffer b = new StringBuffer();
        int ch;
        while ((ch = in.read()) >= 0) {
            b.append((char) ch);
        }
        in.close();
        c.close();
        return b.toString();
    }

    static String escape(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char ch = s.charAt(i);
            if (ch == '\r') {
                b.append("\\r");
            } else if (ch == '\n') {
                b.append("\\n");
            } else if (ch < ' ' || ch >= 0x7F) {
                b.append('.');
            } else {
                b.append(ch);
            }
        }
        return b.toString();
    }

    // The request's lines, CR and LF shown, the server's port as PORT.
    static void printRecorded(String title) throws IOException {
        String r = recorded();
        System.out.println(title + ":");
        int start = 0;
        while (start < r.length()) {
            int end = r.indexOf('\n', start);
            end = end < 0 ? r.length() : end + 1;
            String line = escape(r.substring(start, end));
            int p = line.indexOf(":" + port);
            if (p >= 0) {
                line = line.substring(0, p) + ":PORT" + line.substring(p + 1 + port.length());
            }
            System.out.println("  " + line);
            start = end;
        }
    }

    // The chunk sizes of a recorded chunked request.
    static void printChunks(String title, String r) {
        int i = r.indexOf("\r\n\r\n") + 4;
        StringBuffer sizes = new StringBuffer(title).append(": chunks");
        while (i > 3 && i < r.length()) {
            int eol = r.indexOf("\r\n", i);
            String size = r.substring(i, eol);
            sizes.append(' ').append(size);
            int n = Integer.parseInt(size, 16);
            if (n == 0) {
                break;
            }
            i = eol + 2 + n + 2;
        }
        System.out.println(sizes);
    }
}
