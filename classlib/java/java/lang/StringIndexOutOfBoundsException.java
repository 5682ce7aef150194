package java.lang;

public class StringIndexOutOfBoundsException extends IndexOutOfBoundsException {
    public StringIndexOutOfBoundsException() {
    }

    public StringIndexOutOfBoundsException(String message) {
        super(message);
    }

    /** The message names the index that was out of range. */
    public StringIndexOutOfBoundsException(int index) {
        super("String index out of range: " + index);
    }
}
