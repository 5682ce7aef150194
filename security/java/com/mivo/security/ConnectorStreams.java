package com.mivo.security;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * How the crypto library's platform adapter opens the stream of a file or URL: through the
 * connections, which sit above security and install their opener when their classes start.
 * Without an opener (an image without the connections) every open fails with IOException.
 */
public final class ConnectorStreams {
    /** Opens a connection's stream as Connector.openInputStream/openOutputStream do. */
    public interface Opener {
        InputStream openInputStream(String url) throws IOException;

        OutputStream openOutputStream(String url) throws IOException;
    }

    private static Opener opener;

    private ConnectorStreams() {
    }

    public static synchronized void setOpener(Opener o) {
        opener = o;
    }

    public static InputStream openInputStream(String url) throws IOException {
        return opener().openInputStream(url);
    }

    public static OutputStream openOutputStream(String url) throws IOException {
        return opener().openOutputStream(url);
    }

    private static synchronized Opener opener() throws IOException {
        if (opener == null) {
            throw new IOException("no connections");
        }
        return opener;
    }
}
