package javax.microedition.io.file;

/** An operation that the connection's access mode (READ, WRITE) does not allow. */
public class IllegalModeException extends RuntimeException {
    public IllegalModeException() {
    }

    public IllegalModeException(String detailMessage) {
        super(detailMessage);
    }
}
