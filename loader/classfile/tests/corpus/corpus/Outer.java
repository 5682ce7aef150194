package corpus;

// Inner classes: member, static nested, local and anonymous, and access to outer privates.
public class Outer {
    private int secret = 42;

    public class Member {
        public int peek() {
            return secret;
        }
    }

    public static class Nested {
        public int value = 1;
    }

    public interface Callback {
        int call(int x);
    }

    public Callback adder(final int n) {
        class Local implements Callback {
            public int call(int x) {
                return x + n + secret;
            }
        }
        return new Local();
    }

    public Callback doubler() {
        return new Callback() {
            public int call(int x) {
                return 2 * x;
            }
        };
    }

    public Runnable task() {
        return new Runnable() {
            public void run() {
                secret++;
            }
        };
    }
}
