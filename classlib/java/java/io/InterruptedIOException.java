package java.io;

public class InterruptedIOException extends IOException {
    /** Bytes transferred before the operation was interrupted. */
    public int bytesTransferred;

    public InterruptedIOException() {
    }

    public InterruptedIOException(String message) {
        super(message);
    }
}
