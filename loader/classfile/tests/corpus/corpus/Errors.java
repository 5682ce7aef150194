package corpus;

import java.io.IOException;

// Exceptions: throws clauses, nested handlers, finally, a custom exception.
public class Errors {
    public static class Failure extends Exception {
        public final int code;

        public Failure(String message, int code) {
            super(message);
            this.code = code;
        }
    }

    public int guarded(int[] data, int index) throws Failure, IOException {
        int result = 0;
        try {
            result = data[index];
            if (result < 0) {
                throw new Failure("negative", result);
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            result = -1;
        } catch (NullPointerException e) {
            throw new IOException("no data");
        } finally {
            result++;
        }
        try {
            try {
                result /= index;
            } catch (ArithmeticException e) {
                result = 0;
            }
        } catch (RuntimeException e) {
            result = -2;
        }
        return result;
    }
}
