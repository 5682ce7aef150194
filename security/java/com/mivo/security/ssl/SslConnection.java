package com.mivo.security.ssl;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/** What an SSL transport needs of the connection it runs over. */
public interface SslConnection {
    /** The configuration of this connection; never null for a usable connection. */
    SSLContext getContext();

    InputStream getSocketInput();

    OutputStream getSocketOutput();

    /** "host:port": the key of the session cache. */
    String address();

    /** Closes the underlying connection and its streams (the transport calls it once, last). */
    void closeRaw() throws IOException;
}
