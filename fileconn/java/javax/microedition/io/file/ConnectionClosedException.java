package javax.microedition.io.file;

/** An operation that needs an open file connection found it closed. */
public class ConnectionClosedException extends RuntimeException {
    public ConnectionClosedException() {
    }

    public ConnectionClosedException(String detailMessage) {
        super(detailMessage);
    }
}
