package javax.microedition.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import com.mivo.net.ConnectionOpener;

/** The one entry of the connection framework; the work is ConnectionOpener's. */
public class Connector {
    public static final int READ = 1;
    public static final int WRITE = 2;
    public static final int READ_WRITE = 3;

    private Connector() {
    }

    static {
        // The crypto library, below the connections, opens its files and URLs through them.
        com.mivo.security.ConnectorStreams.setOpener(new com.mivo.security.ConnectorStreams.Opener() {
            public InputStream openInputStream(String url) throws IOException {
                return Connector.openInputStream(url);
            }

            public OutputStream openOutputStream(String url) throws IOException {
                return Connector.openOutputStream(url);
            }
        });
    }

    public static Connection open(String name) throws IOException {
        return ConnectionOpener.open(name, READ_WRITE, false, false);
    }

    public static Connection open(String name, int mode) throws IOException {
        return ConnectionOpener.open(name, mode, false, false);
    }

    public static Connection open(String name, int mode, boolean timeouts) throws IOException {
        return ConnectionOpener.open(name, mode, timeouts, false);
    }

    public static DataInputStream openDataInputStream(String name) throws IOException {
        InputConnection c = inputConnection(open(name, READ));
        try {
            return c.openDataInputStream();
        } finally {
            c.close();
        }
    }

    public static DataOutputStream openDataOutputStream(String name) throws IOException {
        OutputConnection c = outputConnection(open(name, WRITE));
        try {
            return c.openDataOutputStream();
        } finally {
            c.close();
        }
    }

    public static InputStream openInputStream(String name) throws IOException {
        InputConnection c = inputConnection(open(name, READ));
        try {
            return c.openInputStream();
        } finally {
            c.close();
        }
    }

    public static OutputStream openOutputStream(String name) throws IOException {
        OutputConnection c = outputConnection(open(name, WRITE));
        try {
            return c.openOutputStream();
        } finally {
            c.close();
        }
    }

    // A connection of the wrong kind is closed before the caller hears of it.
    private static InputConnection inputConnection(Connection c) throws IOException {
        if (!(c instanceof InputConnection)) {
            c.close();
            throw new IllegalArgumentException();
        }
        return (InputConnection) c;
    }

    private static OutputConnection outputConnection(Connection c) throws IOException {
        if (!(c instanceof OutputConnection)) {
            c.close();
            throw new IllegalArgumentException();
        }
        return (OutputConnection) c;
    }
}
