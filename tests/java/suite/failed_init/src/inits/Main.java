package inits;

/**
 * Classes whose static initialisers fail, each used again and again by every kind of instruction
 * that initialises a class: the first use gets the failure, each later one NoClassDefFoundError
 * naming the class (a trace read days later must still say which class is unusable).
 */
public class Main {
    interface Use {
        Object run();
    }

    public static void main(String[] args) {
        check("exception", new Use[] {
            new Use() { public Object run() { return "" + ThrowsException.value; } },
            new Use() { public Object run() { return new ThrowsException(); } },
            new Use() { public Object run() { return ThrowsException.call(); } },
            new Use() { public Object run() { ThrowsException.value = 2; return "stored"; } },
        });
        check("error", new Use[] {
            new Use() { public Object run() { return ThrowsError.call(); } },
            new Use() { public Object run() { return "" + ThrowsError.value; } },
        });
        check("overflow", new Use[] {
            new Use() { public Object run() { return "" + Overflows.value; } },
            new Use() { public Object run() { return new Overflows(); } },
        });
        // A subclass of a failed class cannot be initialised either.
        check("subclass", new Use[] {
            new Use() { public Object run() { return new SubOfFailed(); } },
            new Use() { public Object run() { return new SubOfFailed(); } },
            new Use() { public Object run() { return "" + Failing.value; } },
        });
        System.out.println("still running " + Healthy.value);
    }

    static void check(String name, Use[] uses) {
        for (int i = 0; i < uses.length; i++) {
            try {
                System.out.println(name + " " + i + ": " + uses[i].run());
            } catch (Throwable t) {
                System.out.println(name + " " + i + ": " + t);
            }
        }
    }

    static int recurse(int n) {
        return recurse(n + 1) + 1;
    }
}

class ThrowsException {
    static int value = Integer.parseInt("not a number");

    static String call() {
        return "called";
    }
}

class ThrowsError {
    static int value;

    static {
        if (value == 0) {
            throw new Refused("refused");
        }
    }

    static String call() {
        return "called";
    }
}

class Refused extends Error {
    Refused(String message) {
        super(message);
    }
}

class Overflows {
    static int value = Main.recurse(0);
}

class Failing {
    static int value = Integer.parseInt("x");
}

class SubOfFailed extends Failing {
}

class Healthy {
    static int value = 42;
}
