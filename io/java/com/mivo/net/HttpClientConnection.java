package com.mivo.net;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connection;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.SocketConnection;
import javax.microedition.io.StreamConnection;

import com.mivo.security.crypto.Base64;
import com.mivo.util.KeyValueList;

/**
 * The HTTP/1.1 client behind the http and https schemes. The request is set up (method,
 * properties, a body through the output stream), sent once its response is first needed, and
 * the response head is read right after; the body comes through the input stream. A body that
 * fits the output buffer and is never flushed goes out with a Content-Length, otherwise in
 * chunks. Each connection object opens its own transport and closes it once the object and both
 * streams are closed; transports are never reused.
 *
 * Responses are bounded: a line longer than MAX_LINE characters (and one '\r'), more than
 * MAX_FIELDS header fields, a folded value longer than MAX_LINE, fields of more than MAX_HEAD
 * characters in all, or more than MAX_INTERIM interim (1xx) replies before the final one fail
 * the response with an IOException, so a hostile server can neither fill the heap nor hold the
 * reader in the head for ever while it keeps sending. A server that sends nothing still holds
 * the reading thread until the connection is closed: there is no read timeout.
 */
public abstract class HttpClientConnection implements HttpConnection, ProtocolHandler {
    static final int INPUT_BUFFER_SIZE = sizeProperty("com.sun.midp.io.http.inputBufferSize", 256, 0);
    // At least 64: the chunk framing takes 26 bytes of the buffer and a body part must stay above 0.
    static final int OUTPUT_BUFFER_SIZE = sizeProperty("com.sun.midp.io.http.outputBufferSize", 2048, 64);
    static final int MAX_BODY_PART = OUTPUT_BUFFER_SIZE - 32;
    static final int BODY_START = 24;  // room before the body for a chunk's size line
    static final int MAX_LINE = 8192;
    static final int MAX_FIELDS = 256;
    // 256 fields of MAX_LINE would be 4 MB of chars, the whole heap; real heads stay far below.
    static final int MAX_HEAD = 65536;
    // Servers send one 100 Continue, or a 102 now and then during a long task: not hundreds.
    static final int MAX_INTERIM = 32;

    String proxy;
    String proxyLogin;
    String proxyPassword;
    boolean tunnel;

    boolean open;
    String protocol = "http";
    String name;
    int defaultPort = 80;
    ParsedUrl url;
    String hostAndPort;
    String method = GET;
    KeyValueList requestProperties = new KeyValueList();
    KeyValueList proxyProperties = new KeyValueList();
    boolean requestClose;
    boolean chunkedRequest;
    boolean firstChunkSent;
    boolean sending;
    boolean requestFinished;

    StreamConnection transport;
    DataOutputStream transportOut;
    DataInputStream transportIn;
    HttpInputStream inputStream;
    HttpOutputStream outputStream;
    boolean inputOpened;
    boolean outputOpened;
    byte[] outputBuffer;
    int outputCount;
    private final StringBuffer lineBuffer = new StringBuffer(32);

    int responseCode = -1;
    String responseMessage;
    String httpVersion;
    KeyValueList responseHeaders = new KeyValueList();
    int contentLength = -1;
    int remaining = -1;
    String responseFailure;  // the message of a response head that could not be read
    int consumed;
    boolean chunkedResponse;
    boolean end;
    boolean reading;
    final byte[] inputBuffer = new byte[INPUT_BUFFER_SIZE];
    int bufferCount;
    int bufferPosition;

    private static int sizeProperty(String key, int def, int least) {
        String s = System.getProperty(key);
        int n = def;
        if (s != null) {
            try {
                int v = Integer.parseInt(s);
                if (v >= 0) {
                    n = v;
                }
            } catch (NumberFormatException e) {
                // the default stands
            }
        }
        return n < least ? least : n;
    }

    protected HttpClientConnection() {
        // The proxy comes from configuration; an empty name means none.
        proxy = System.getProperty("com.sun.midp.io.http.proxy");
        if (proxy != null && proxy.length() == 0) {
            proxy = null;
        }
        if (proxy != null) {
            proxyLogin = System.getProperty("com.sun.midp.io.http.proxy.login");
            proxyPassword = System.getProperty("com.sun.midp.io.http.proxy.password");
        }
    }

    /** Opens the transport to the server or the proxy (its socket through openSocket). */
    protected abstract StreamConnection connect() throws IOException;

    // The socket of the transport being opened (connect, a proxy's tunnel, a handshake), so
    // that the close of the connection and its streams from another thread ends that wait.
    private TcpSocketConnection opening;
    // The transport's socket once open, and whether it may reach this machine (refuseLocalPeers).
    private TcpSocketConnection peer;
    private boolean localPeersRefused;

    /**
     * The installer's rule for an address a remote server chose (its redirect, the archive its
     * descriptor names): the connection refuses to reach this machine or its link (loopback,
     * link-local), where local services listen that the server could otherwise reach through
     * the device. Before the first request; a MIDlet's own connections never call it.
     */
    public void refuseLocalPeers() {
        localPeersRefused = true;
    }

    /**
     * Whether the server this connection reached is on this machine or its link; through a
     * proxy, whether the URL's host names such an address.
     */
    public boolean reachedLocalPeer() {
        if (proxy != null) {
            return isLocalHost(url.host);
        }
        return peer != null && TcpSocketConnection.isLocalAddress(peer.peerAddress);
    }

    private static boolean isLocalHost(String host) {
        int address = TcpSocketConnection.dottedQuad(host);
        if (address == 0 && !TcpSocketConnection.isDottedQuad(host)) {
            address = TcpSocketConnection.lookup(host);
        }
        return address != -1 && TcpSocketConnection.isLocalAddress(address);
    }

    /**
     * Opens the transport's socket to address ("host:port"). Its connect may wait minutes for an
     * address that never answers: the installer's silence watch, or a MIDlet's other thread,
     * gives up by closing the connection, and that close ends the connect (IOException).
     */
    protected SocketConnection openSocket(String address) throws IOException {
        TcpSocketConnection socket = new TcpSocketConnection();
        if (localPeersRefused) {
            // Through a proxy the proxy resolves the host: the host's own address is checked.
            if (proxy != null && isLocalHost(url.host)) {
                throw new ConnectionNotFoundException("an address of this machine refused: " + url.host);
            }
            socket.localRefused = proxy == null;
        }
        synchronized (this) {
            opening = socket;
            if (closedWhole()) {
                socket.abandon();
            }
        }
        ConnectionOpener.open("socket://" + address, Connector.READ_WRITE, false, true, socket);
        peer = socket;
        return socket;
    }

    /** The connection and every stream it handed out are closed. */
    private boolean closedWhole() {
        return !open && inputStream == null && outputStream == null;
    }

    /** Ends the wait of a transport being opened, once the connection is closed whole. */
    private synchronized void abandonOpening() {
        if (opening != null && closedWhole()) {
            opening.abandon();
        }
    }

    /** Closes the transport and its data streams. */
    protected abstract void disconnect(StreamConnection connection, InputStream in, OutputStream out) throws IOException;

    /** The fields the client writes or reads itself, in the spelling it looks them up by. */
    private static final String[] OWN_FIELDS = { "Content-Length", "Host", "User-Agent", "Transfer-Encoding", "Connection" };

    /**
     * Field names compare without case: "content-length" set by a MIDlet is the client's own
     * Content-Length, not a second one beside it (or beside a chunked coding).
     */
    static String ownSpelling(String key) {
        for (int i = 0; i < OWN_FIELDS.length; i++) {
            if (OWN_FIELDS[i].equalsIgnoreCase(key)) {
                return OWN_FIELDS[i];
            }
        }
        return key;
    }

    /**
     * Stores a request property without checks. Codings and connection options compare without
     * case as field names do: a body the MIDlet marks "Chunked" is sent in chunks, with no
     * Content-Length beside the coding.
     */
    protected void storeProperty(String key, String value) {
        key = ownSpelling(key);
        if (key.equals("Connection") && value != null && hasToken(value, "close")) {
            requestClose = true;
        }
        if (key.equals("Transfer-Encoding") && value != null && isChunkedLast(value)) {
            chunkedRequest = true;
        }
        requestProperties.put(key, value);
    }

    /** Looks a request property up. */
    protected String lookupProperty(String key) {
        return requestProperties.get(ownSpelling(key));
    }

    public Connection openConnection(String name, int mode, boolean timeouts) throws IOException {
        this.name = name;
        url = new ParsedUrl(protocol, name);
        if (url.port == -1) {
            url.port = defaultPort;
        }
        if (url.host == null) {
            throw new IllegalArgumentException("missing host in URL");
        }
        // The path and query go into the request line as they are: a CR or LF there would end
        // it and start header fields (or a second request) of the caller's making.
        if (hasControl(url.path) || hasControl(url.query)) {
            throw new IllegalArgumentException("control character in URL");
        }
        hostAndPort = url.host + ":" + url.port;
        if (mode < 1 || mode > 3) {
            throw new IllegalArgumentException("Illegal mode");
        }
        open = true;
        return this;
    }

    void ensureOpen() throws IOException {
        if (!open) {
            throw new IOException("Connection closed");
        }
    }

    // ---- the URL

    public String getURL() {
        return protocol + ":" + name;
    }

    public String getProtocol() {
        return protocol;
    }

    public String getHost() {
        return url.host;
    }

    public String getFile() {
        return url.path;
    }

    public String getRef() {
        return url.fragment;
    }

    public String getQuery() {
        return url.query;
    }

    public int getPort() {
        return url.port;
    }

    // ---- the request

    public String getRequestMethod() {
        return method;
    }

    public void setRequestMethod(String m) throws IOException {
        ensureOpen();
        if (transport != null) {
            throw new IOException("connection already open");
        }
        if (outputOpened) {
            return;
        }
        if (!HEAD.equals(m) && !GET.equals(m) && !POST.equals(m)) {
            throw new IOException("unsupported method: " + m);
        }
        method = m;
    }

    public String getRequestProperty(String key) {
        return lookupProperty(key);
    }

    public void setRequestProperty(String key, String value) throws IOException {
        ensureOpen();
        if (transport != null) {
            throw new IOException("connection already open");
        }
        if (outputOpened) {
            return;
        }
        checkFieldName(key);
        checkFieldValue(value);
        storeProperty(key, value);
    }

    /**
     * A name holding a CR, LF or ':' (or nothing) would write a line the server reads as other
     * fields than the one the caller set: a header or a request smuggled in.
     */
    private static void checkFieldName(String key) {
        if (key.length() == 0 || key.indexOf(':') >= 0 || hasControl(key)) {
            throw new IllegalArgumentException("illegal key found");
        }
    }

    /**
     * The only line break a value may hold is a fold: CR LF followed by a space or a tab. A lone
     * CR or LF ends the field for many servers just as CR LF does.
     */
    private static void checkFieldValue(String value) {
        int length = value.length();
        for (int i = 0; i < length; i++) {
            char c = value.charAt(i);
            if (c == '\r' && i + 2 < length && value.charAt(i + 1) == '\n'
                    && (value.charAt(i + 2) == ' ' || value.charAt(i + 2) == '\t')) {
                i += 2;
            } else if (c == '\r' || c == '\n') {
                throw new IllegalArgumentException("illegal value found");
            }
        }
    }

    /** Whether text holds a character below the space or DEL; null holds none. */
    static boolean hasControl(String text) {
        if (text == null) {
            return false;
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < ' ' || c == 0x7F) {
                return true;
            }
        }
        return false;
    }

    public InputStream openInputStream() throws IOException {
        ensureOpen();
        if (inputOpened) {
            throw new IOException();
        }
        sendRequest(false, true);
        checkResponse();
        inputOpened = true;
        inputStream = new HttpInputStream(this);
        return inputStream;
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() throws IOException {
        ensureOpen();
        if (outputOpened) {
            throw new IOException();
        }
        outputBuffer = new byte[OUTPUT_BUFFER_SIZE];
        outputOpened = true;
        outputStream = new HttpOutputStream(this);
        return outputStream;
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    public void close() throws IOException {
        if (open) {
            open = false;
            releaseCheck();
        }
    }

    /** Releases the transport once the object and both streams are closed. */
    void releaseCheck() throws IOException {
        abandonOpening();
        if (open || inputStream != null || outputStream != null || transport == null) {
            return;
        }
        if (!chunkedResponse && contentLength >= 0 && consumed == contentLength && bufferCount == 0) {
            end = true;
        }
        if (reading) {
            requestClose = true;
        }
        StreamConnection t = transport;
        transport = null;
        disconnect(t, transportIn, transportOut);
    }

    /** The body writer: takes what fits into the buffer, sending a full buffer first as a chunk. */
    int writeBody(byte[] b, int off, int len) throws IOException {
        if (requestFinished) {
            throw new IllegalStateException("Write attempted after request finished");
        }
        if (outputCount >= MAX_BODY_PART) {
            sendRequest(true, false);
        }
        int n = len < MAX_BODY_PART - outputCount ? len : MAX_BODY_PART - outputCount;
        System.arraycopy(b, off, outputBuffer, BODY_START + outputCount, n);
        outputCount += n;
        return n;
    }

    void flushBody() throws IOException {
        if (outputCount > 0) {
            sendRequest(true, false);
        }
    }

    /**
     * Sends what is due: the head when not yet connected, the buffered body part, and with
     * finish the end of the request, after which the response head is read.
     */
    void sendRequest(boolean chunk, boolean finish) throws IOException {
        if (sending || requestFinished) {
            return;
        }
        sending = true;
        try {
            if (chunk) {
                chunkedRequest = true;
            }
            if (transport == null) {
                try {
                    transport = connect();
                } finally {
                    synchronized (this) {
                        opening = null;
                    }
                }
                if (transportOut == null) {
                    transportOut = transport.openDataOutputStream();
                    transportIn = transport.openDataInputStream();
                }
                sendHead();
            }
            if (outputCount > 0) {
                sendBodyPart();
            }
            if (finish) {
                requestFinished = true;
                if (chunkedRequest) {
                    transportOut.write(latin1("0\r\n\r\n"));
                }
                transportOut.flush();
                readResponseHead();
            }
            if (chunkedRequest) {
                firstChunkSent = true;
            }
        } finally {
            sending = false;
        }
    }

    private static void appendEscapingSpaces(StringBuffer b, String text) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == ' ') {
                b.append("%20");
            } else {
                b.append(c);
            }
        }
    }

    private void sendBodyPart() throws IOException {
        int n = outputCount;
        outputCount = 0;
        if (!chunkedRequest) {
            transportOut.write(outputBuffer, BODY_START, n);
            return;
        }
        String size = Integer.toHexString(n);
        int start = BODY_START - 2 - size.length();
        for (int i = 0; i < size.length(); i++) {
            outputBuffer[start + i] = (byte) size.charAt(i);
        }
        outputBuffer[BODY_START - 2] = '\r';
        outputBuffer[BODY_START - 1] = '\n';
        outputBuffer[BODY_START + n] = '\r';
        outputBuffer[BODY_START + n + 1] = '\n';
        transportOut.write(outputBuffer, start, size.length() + n + 4);
    }

    private void sendHead() throws IOException {
        StringBuffer head = new StringBuffer(256);
        head.append(method).append(' ');
        if (proxy != null && !tunnel) {
            head.append(protocol).append("://").append(url.authority);
        }
        // A space would split the request line into more than its three words.
        appendEscapingSpaces(head, url.path == null ? "/" : url.path);
        if (url.query != null) {
            appendEscapingSpaces(head.append('?'), url.query);
        }
        head.append(" HTTP/1.1\r\n");

        if (!chunkedRequest && requestProperties.get("Content-Length") == null) {
            requestProperties.put("Content-Length", Integer.toString(outputCount));
        }
        requestProperties.put("Host", url.authority);
        String agent = userAgent();
        String coding = requestProperties.get("Transfer-Encoding");
        if (chunkedRequest && (coding == null || !isChunkedLast(coding))) {
            requestProperties.put("Transfer-Encoding", "chunked");
        }
        if (proxy != null && !tunnel) {
            if (proxyLogin != null) {
                requestProperties.put("Proxy-Authorization", "Basic " + basicCredentials(proxyLogin, proxyPassword));
            }
            requestProperties.put("Cache-Control", "no-store");
            requestProperties.put("Pragma", "no-cache");
        }
        boolean agentWritten = false;
        for (int i = 0; i < requestProperties.size(); i++) {
            String key = requestProperties.keyAt(i);
            if (key.equals("Content-Length")) {
                if (!chunkedRequest) {
                    head.append("Content-Length: ").append(outputOpened ? outputCount : 0).append("\r\n");
                }
            } else if (key.equals("User-Agent")) {
                head.append("User-Agent: ").append(agent).append("\r\n");
                agentWritten = true;
            } else {
                head.append(key).append(": ").append(requestProperties.valueAt(i)).append("\r\n");
            }
        }
        if (!agentWritten) {
            head.append("User-Agent: ").append(agent).append("\r\n");
        }
        head.append("\r\n");
        transportOut.write(latin1(head.toString()));
    }

    /** The User-Agent text: the property when set, else the default with prefix and postfix. */
    private String userAgent() {
        String set = requestProperties.get("User-Agent");
        if (set != null) {
            return SuiteAccess.isSigned() ? set : untrusted(set);
        }
        String text = UserAgent.getDefault();
        if (!SuiteAccess.isSigned()) {
            text = untrusted(text);
        }
        String prefix = System.getProperty("microedition.ua.prefix");
        String postfix = System.getProperty("microedition.ua.postfix");
        return (prefix != null ? prefix : "") + text + (postfix != null ? postfix : "");
    }

    private static String untrusted(String text) {
        return text.length() == 0 ? "UNTRUSTED/1.0" : text + " UNTRUSTED/1.0";
    }

    static String basicCredentials(String login, String password) {
        byte[] text = latin1(password != null ? login + ":" + password : login);
        return Base64.encode(text, 0, text.length);
    }

    static byte[] latin1(String s) {
        byte[] b = new byte[s.length()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) s.charAt(i);
        }
        return b;
    }

    // ---- the response head

    // A response head that failed fails every later use of the response the same way, so no
    // caller reads a code of -1 or the raw bytes after a broken head as if they were the answer.
    private void readResponseHead() throws IOException {
        try {
            // Every interim (1xx) reply comes before the final one and is skipped, not only 100.
            int interim = 0;
            while (true) {
                readStatusLine();
                readHeaderFields();
                if (responseCode < 100 || responseCode > 199) {
                    break;
                }
                if (++interim > MAX_INTERIM) {
                    throw new IOException("too many interim responses");
                }
            }
        } catch (IOException e) {
            responseFailure = e.getMessage();
            end = true;
            throw e;
        }
    }

    private void checkResponse() throws IOException {
        if (responseFailure != null) {
            throw new IOException(responseFailure);
        }
    }

    /**
     * A line of the transport without '\r', ended by '\n'; null at the end of the stream. Up to
     * MAX_LINE characters and one '\r' pass: every byte counts, so a server sending only '\r'
     * cannot hold the reader in one line for ever.
     */
    String readLine() throws IOException {
        lineBuffer.setLength(0);
        for (int bytes = 0;; bytes++) {
            int c = transportIn.read();
            if (c < 0) {
                return null;
            }
            if (c == '\n') {
                return lineBuffer.toString();
            }
            if (bytes > MAX_LINE || (c != '\r' && lineBuffer.length() >= MAX_LINE)) {
                throw new IOException("response line too long");
            }
            if (c != '\r') {
                lineBuffer.append((char) c);
            }
        }
    }

    private static String cut(String s) {
        return s.length() > 10 ? s.substring(0, 10) : s;
    }

    private void readStatusLine() throws IOException {
        responseCode = -1;
        responseMessage = null;
        String line = readLine();
        if (line != null && line.length() == 0) {
            line = readLine();
        }
        if (line == null) {
            throw new IOException("response empty");
        }
        int space = line.indexOf(' ');
        if (space < 0) {
            throw new IOException("cannot find status code in response: " + cut(line));
        }
        String version = line.substring(0, space);
        if (!version.startsWith("HTTP")) {
            throw new IOException("response does not start with HTTP it starts with: " + cut(version));
        }
        httpVersion = version;
        int second = line.indexOf(' ', space + 1);
        if (second < 0) {
            throw new IOException("cannot find reason phrase in response");
        }
        try {
            responseCode = Integer.parseInt(line.substring(space + 1, second));
        } catch (NumberFormatException e) {
            throw new IOException("status code in response is not a number");
        }
        responseMessage = line.substring(second + 1);
    }

    private void readHeaderFields() throws IOException {
        bufferCount = 0;
        bufferPosition = 0;
        remaining = -1;
        consumed = 0;
        chunkedResponse = false;
        end = false;
        contentLength = -1;
        responseHeaders = new KeyValueList();
        boolean transferCoded = false;
        String line;
        int headChars = 0;
        while ((line = readLine()) == null || line.length() > 0) {
            if (line == null) {
                // The transport ended before the blank line: what came is no answer to go by.
                throw new IOException("response head cut short");
            }
            headChars += line.length();
            if (headChars > MAX_HEAD) {
                throw new IOException("response head too large");
            }
            int last = responseHeaders.size() - 1;
            if (last >= 0 && (line.charAt(0) == ' ' || line.charAt(0) == '\t')) {
                String folded = responseHeaders.valueAt(last) + "\r\n" + line;
                if (folded.length() > MAX_LINE) {
                    throw new IOException("response line too long");
                }
                responseHeaders.setValueAt(last, folded);
                continue;
            }
            int colon = line.indexOf(':');
            if (colon < 0) {
                throw new IOException("malformed header field " + line);
            }
            if (colon == 0) {
                throw new IOException("malformed header field, no key " + line);
            }
            if (last + 1 >= MAX_FIELDS) {
                throw new IOException("too many header fields");
            }
            String key = line.substring(0, colon).toLowerCase();
            String value = line.substring(colon + 1).trim();
            if (key.equals("connection") && hasToken(value, "close")) {
                requestClose = true;
            } else if (key.equals("transfer-encoding")) {
                transferCoded = true;
                chunkedResponse = isChunkedLast(value);
            } else if (key.equals("content-length")) {
                contentLength = contentLengthOf(value, contentLength);
            }
            responseHeaders.add(key, value);
        }
        if (transferCoded) {
            // A transfer coding frames the body, whatever a Content-Length beside it says; one
            // that does not end in chunked leaves only the close to end the body, so the
            // connection cannot carry another answer after it.
            contentLength = -1;
            if (!chunkedResponse) {
                requestClose = true;
            }
        }
        if (HEAD.equals(method) || responseCode == HTTP_NO_CONTENT || responseCode == HTTP_NOT_MODIFIED) {
            // These answers never carry a body, whatever their Content-Length or
            // Transfer-Encoding says: reading one would wait for bytes a kept-alive server never sends.
            chunkedResponse = false;
            remaining = 0;
        } else if (chunkedResponse) {
            remaining = readChunkSize();
        } else {
            remaining = contentLength;
        }
        if (remaining == 0) {
            end = true;
        }
    }

    /** Whether a comma-separated field value lists the token, in any case ("Keep-Alive, Close"). */
    static boolean hasToken(String value, String token) {
        int start = 0;
        while (start <= value.length()) {
            int comma = value.indexOf(',', start);
            int end = comma < 0 ? value.length() : comma;
            if (value.substring(start, end).trim().equalsIgnoreCase(token)) {
                return true;
            }
            start = end + 1;
        }
        return false;
    }

    /**
     * Whether chunked is the last coding a Transfer-Encoding value lists: only then does the
     * chunked framing end the body (an empty value, a coding after chunked or a word that only
     * begins like it is no chunked body).
     */
    static boolean isChunkedLast(String value) {
        int comma = value.lastIndexOf(',');
        return (comma < 0 ? value : value.substring(comma + 1)).trim().equalsIgnoreCase("chunked");
    }

    /**
     * The length a Content-Length field gives, where an earlier field gave earlier (-1: none).
     * Two fields that differ leave the body's end in doubt (a server or a proxy in between may
     * frame it either way), and a negative one would read to the close as a reply without length.
     */
    private static int contentLengthOf(String value, int earlier) throws IOException {
        int length;
        try {
            length = Integer.parseInt(value);
        } catch (NumberFormatException e) {
            throw new IOException(e.toString());
        }
        if (length < 0) {
            throw new IOException("negative Content-Length " + value);
        }
        if (earlier >= 0 && earlier != length) {
            throw new IOException("conflicting Content-Length fields " + earlier + " and " + length);
        }
        return length;
    }

    private int readChunkSize() throws IOException {
        String line;
        try {
            line = readLine();
        } catch (IOException e) {
            line = null;
        }
        if (line == null) {
            throw new IOException("No Chunk Size");
        }
        int size = 0;
        int digits = 0;
        for (; digits < line.length(); digits++) {
            int d = Character.digit(line.charAt(digits), 16);
            if (d < 0) {
                break;
            }
            if (size >= 0x1000000) {
                // one more digit would pass 256 MB; leading zeros count for nothing
                throw new IOException("invalid chunk size number format");
            }
            size = size * 16 + d;
        }
        if (digits == 0) {
            throw new IOException("invalid chunk size number format");
        }
        return size;
    }

    // ---- the body

    /** The body reader behind HttpInputStream. */
    int readBody(byte[] b, int off, int len) throws IOException {
        checkResponse();
        if (end) {
            return -1;
        }
        sendRequest(false, true);
        checkResponse();
        synchronized (transportIn) {
            reading = true;
            try {
                return readBodyLocked(b, off, len);
            } finally {
                reading = false;
            }
        }
    }

    private int readBodyLocked(byte[] b, int off, int len) throws IOException {
        if (end) {
            return -1;
        }
        if (len == 0) {
            return 0;
        }
        if (remaining < 0) {
            if (bufferCount == 0) {
                if (len >= INPUT_BUFFER_SIZE) {
                    int n = transportIn.read(b, off, len);
                    if (n > 0) {
                        consumed += n;
                    }
                    return n < 0 ? -1 : n;
                }
                int n = transportIn.read(inputBuffer, 0, INPUT_BUFFER_SIZE);
                if (n < 0) {
                    return -1;
                }
                consumed += n;
                bufferCount = n;
                bufferPosition = 0;
            }
            return serve(b, off, len);
        }
        if (bufferCount == 0) {
            if (remaining == 0) {
                end = true;
                return -1;
            }
            int r = remaining - consumed;
            int n;
            if (len >= r || len >= INPUT_BUFFER_SIZE) {
                n = transportIn.read(b, off, len >= r ? r : len);
                if (n < 0) {
                    end = true;
                    throw new IOException("unexpected end of stream");
                }
                consumed += n;
                partDone();
                return n;
            }
            n = transportIn.read(inputBuffer, 0, r < INPUT_BUFFER_SIZE ? r : INPUT_BUFFER_SIZE);
            if (n < 0) {
                end = true;
                throw new IOException("unexpected end of stream");
            }
            consumed += n;
            bufferCount = n;
            bufferPosition = 0;
        }
        int n = serve(b, off, len);
        partDone();
        return n;
    }

    private int serve(byte[] b, int off, int len) {
        int n = len < bufferCount ? len : bufferCount;
        System.arraycopy(inputBuffer, bufferPosition, b, off, n);
        bufferPosition += n;
        bufferCount -= n;
        return n;
    }

    /** At the end of a chunk the next size is read; at the end of a plain body the next read ends. */
    private void partDone() throws IOException {
        if (bufferCount > 0 || consumed < remaining) {
            return;
        }
        if (!chunkedResponse) {
            remaining = 0;
            return;
        }
        if (transportIn.read() != '\r' || transportIn.read() != '\n') {
            throw new IOException("bad chunk terminator");
        }
        consumed = 0;
        remaining = readChunkSize();
        if (remaining == 0) {
            end = true;
        }
    }

    int availableBody() throws IOException {
        sendRequest(false, true);
        if (!requestFinished || end) {
            return 0;
        }
        int ready = transportIn.available();
        if (chunkedResponse && ready > remaining - consumed) {
            ready = remaining - consumed;
        }
        return ready + bufferCount;
    }

    // ---- the response

    /** Completes the request for a response value. */
    private void response() throws IOException {
        ensureOpen();
        sendRequest(false, true);
        checkResponse();
    }

    public int getResponseCode() throws IOException {
        response();
        return responseCode;
    }

    public String getResponseMessage() throws IOException {
        response();
        return responseMessage;
    }

    public String getHeaderField(String name) throws IOException {
        response();
        return responseHeaders.get(name.toLowerCase());
    }

    public String getHeaderField(int n) throws IOException {
        response();
        return n < 0 || n >= responseHeaders.size() ? null : responseHeaders.valueAt(n);
    }

    public String getHeaderFieldKey(int n) throws IOException {
        response();
        return n < 0 || n >= responseHeaders.size() ? null : responseHeaders.keyAt(n);
    }

    public int getHeaderFieldInt(String name, int def) throws IOException {
        String value = getHeaderField(name);
        if (value == null) {
            return def;
        }
        try {
            return Integer.parseInt(value);
        } catch (NumberFormatException e) {
            return def;
        }
    }

    public long getHeaderFieldDate(String name, long def) throws IOException {
        String value = getHeaderField(name);
        if (value == null) {
            return def;
        }
        try {
            return HttpDateParser.parse(value);
        } catch (IllegalArgumentException e) {
            return def;
        }
    }

    public long getExpiration() throws IOException {
        return getHeaderFieldDate("expires", 0);
    }

    public long getDate() throws IOException {
        return getHeaderFieldDate("date", 0);
    }

    public long getLastModified() throws IOException {
        return getHeaderFieldDate("last-modified", 0);
    }

    public String getType() {
        try {
            return getHeaderField("content-type");
        } catch (IOException e) {
            return null;
        }
    }

    public String getEncoding() {
        try {
            return getHeaderField("content-encoding");
        } catch (IOException e) {
            return null;
        }
    }

    public long getLength() {
        try {
            response();
        } catch (IOException e) {
            return -1;
        }
        return contentLength;
    }
}
