// Constructors that do nothing an allocation has not done are left out of `new`; the others run.
// Each class below meets one way that could go wrong: a constructor with a side effect, a class
// whose static initialiser must still run at `new`, subclasses that only call super() (of an
// empty constructor and of one with an effect), a delegation to this(), field initialisers (one
// that throws), exception classes of the library's. (The image runs static initialisers at
// start-up, a suite at first use: the counts are printed after the `new`, where both agree.)
public class EmptyConstructors {
    static int made;
    static int inits;

    static class Plain {
        int a;
        Plain next;
    }

    static class Sub extends Plain {
    }

    static class SubSub extends Sub {
        SubSub() {
            super();
        }
    }

    static class Counted {
        int v;
        Counted() {
            made++;
        }
    }

    static class CountedSub extends Counted {
    }

    static class Delegating {
        int v;
        Delegating() {
        }
        Delegating(int ignored) {
            this();
        }
    }

    static class Initialised {
        static int order;
        static {
            inits += 1;
            order = 42;
        }
    }

    static class InitialisedSub extends Initialised {
        static {
            inits += 10;
        }
    }

    static class WithInitialiser {
        int v = 5;
    }

    static class Negative {
        static int size = -1;
        int[] cells = new int[size];
    }

    static class Failure extends RuntimeException {
    }

    static class Described extends RuntimeException {
        Described() {
            super("described");
        }
    }

    public static void main(String[] args) {
        int sum = 0;
        Plain prev = null;
        for (int i = 0; i < 1000; i++) {
            Plain p = (i & 1) == 0 ? new Plain() : new Sub();
            sum += p.a + (p.next == null ? 1 : 0);
            p.a = i;
            p.next = prev;
            prev = p;
        }
        System.out.println("plain " + sum + " " + prev.a + " " + (prev instanceof Sub));
        Object o = new SubSub();
        System.out.println("subsub " + (o instanceof Sub) + " " + ((Plain) o).a);
        for (int i = 0; i < 5; i++) {
            new Counted();
            new CountedSub();
        }
        System.out.println("counted " + made);
        System.out.println("delegating " + new Delegating(3).v);
        Object made = new InitialisedSub();
        System.out.println("initialised " + inits + " " + (made instanceof Initialised));
        System.out.println("order " + Initialised.order);
        System.out.println("initialiser " + new WithInitialiser().v);
        try {
            new Negative();
            System.out.println("negative made");
        } catch (NegativeArraySizeException e) {
            System.out.println("negative refused");
        }
        try {
            throw new Failure();
        } catch (Failure e) {
            System.out.println("failure " + e.getMessage());
        }
        try {
            throw new Described();
        } catch (RuntimeException e) {
            System.out.println("described " + e.getMessage());
        }
        System.out.println("object " + (new Object() != null));
    }
}
