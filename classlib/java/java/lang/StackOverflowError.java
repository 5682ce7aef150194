package java.lang;

/**
 * A thread's stack cannot grow any further. The run-time makes one at start and throws that one
 * every time, without allocating and without a stack trace; an OutOfMemoryError, since it is
 * memory that ran out.
 */
public class StackOverflowError extends OutOfMemoryError {
    public StackOverflowError() {
    }
}
