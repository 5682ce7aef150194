/**
 * Recursion without end throws the run-time's one StackOverflowError: an OutOfMemoryError (the
 * only kind of it a CLDC program can name), the same object at every overflow, without a stack
 * trace. Run with -Xexcept, every throw is printed first ("Throwing" and its trace), the
 * overflow's too.
 */
public class DeepRecursion {
    static int depth;

    static int down(int n) {
        depth = n;
        return down(n + 1) + 1;
    }

    static Throwable overflow() {
        depth = 0;
        try {
            down(0);
        } catch (OutOfMemoryError e) {
            System.out.println("caught as OutOfMemoryError, deep: " + (depth > 100));
            return e;
        }
        return null;
    }

    public static void main(String[] args) {
        Throwable first = overflow();
        System.out.println(first.getClass().getName() + " is a VirtualMachineError: " + (first instanceof VirtualMachineError));
        Throwable second = overflow();
        System.out.println("the same object again: " + (first == second));
        first.printStackTrace();
        try {
            throw new IllegalStateException("after the overflows");
        } catch (IllegalStateException e) {
            System.out.println("caught " + e.getMessage());
        }
    }
}
