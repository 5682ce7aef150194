package com.mivo.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.SocketConnection;
import javax.microedition.io.StreamConnection;

/** The "http" scheme: HTTP over a plain socket, to the server or through the proxy. */
public class PlainHttpConnection extends HttpClientConnection {
    protected StreamConnection connect() throws IOException {
        SocketConnection socket = openSocket(proxy != null ? proxy : hostAndPort);
        socket.setSocketOption(SocketConnection.DELAY, 0);
        if (proxy != null) {
            transportOut = socket.openDataOutputStream();
            transportIn = socket.openDataInputStream();
        }
        return socket;
    }

    protected void disconnect(StreamConnection connection, InputStream in, OutputStream out) throws IOException {
        if (inputStream != null) {
            try {
                inputStream.close();
            } catch (IOException e) {
                // the transport closes below either way
            }
            inputStream = null;
        }
        if (outputStream != null) {
            try {
                outputStream.close();
            } catch (IOException e) {
                // as above
            }
            outputStream = null;
        }
        IOException failure = null;
        try {
            connection.close();
        } catch (IOException e) {
            failure = e;
        }
        try {
            if (out != null) {
                out.close();
            }
        } catch (IOException e) {
            failure = e;
        }
        try {
            if (in != null) {
                in.close();
            }
        } catch (IOException e) {
            failure = e;
        }
        if (failure != null) {
            throw failure;
        }
    }
}
