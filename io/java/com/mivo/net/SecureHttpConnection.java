package com.mivo.net;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.HttpsConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.io.SocketConnection;
import javax.microedition.io.StreamConnection;

/**
 * The "https" scheme: HTTP over the SSL client, to the server or through the proxy's CONNECT
 * tunnel. "proxy-" request properties go to the CONNECT request only.
 */
public class SecureHttpConnection extends HttpClientConnection implements HttpsConnection {
    private SslStreamConnection secure;

    public SecureHttpConnection() {
        protocol = "https";
        defaultPort = 443;
        tunnel = proxy != null;
    }

    protected StreamConnection connect() throws IOException {
        SocketConnection socket = openSocket(proxy != null ? proxy : hostAndPort);
        DataOutputStream out = null;
        DataInputStream in = null;
        try {
            socket.setSocketOption(SocketConnection.DELAY, 0);
            out = socket.openDataOutputStream();
            in = socket.openDataInputStream();
            if (proxy != null) {
                ProxyTunnel.open(out, in, hostAndPort, proxyLogin, proxyPassword, proxyProperties);
            }
            secure = SslStreamConnection.openForHttps(url.host, url.port, in, out, socket);
            return secure;
        } catch (IOException e) {
            closeQuietly(socket, in, out);
            String text = e.getMessage();
            if (text != null && text.indexOf(" 500 ") > 0) {
                throw new ConnectionNotFoundException(text);
            }
            throw e;
        }
    }

    private static void closeQuietly(SocketConnection socket, InputStream in, OutputStream out) {
        try {
            socket.close();
        } catch (IOException e) {
            // the connect's own failure is reported
        }
        try {
            if (in != null) {
                in.close();
            }
        } catch (IOException e) {
            // as above
        }
        try {
            if (out != null) {
                out.close();
            }
        } catch (IOException e) {
            // as above
        }
    }

    protected void disconnect(StreamConnection connection, InputStream in, OutputStream out) throws IOException {
        if (in != null) {
            in.close();
        }
        if (out != null) {
            out.close();
        }
        connection.close();
    }

    public String getRequestProperty(String key) {
        if (isProxyKey(key)) {
            return proxyProperties.get(key);
        }
        return super.getRequestProperty(key);
    }

    protected void storeProperty(String key, String value) {
        if (isProxyKey(key)) {
            proxyProperties.put(key, value);
            return;
        }
        super.storeProperty(key, value);
    }

    private static boolean isProxyKey(String key) {
        return key != null && key.toLowerCase().startsWith("proxy-");
    }

    public SecurityInfo getSecurityInfo() throws IOException {
        ensureOpen();
        sendRequest(false, true);
        return secure.getSecurityInfo();
    }
}
