// Int fields stored and read back across branches and the joins after them: each case has one
// way into a join that changes what the field or the local holds (a store through another
// reference, a call, a handler, a lock, the local reassigned, a loop's back edge, a switch), so
// a value kept in a register from before would be stale there.
public class JoinedFields {
    static class Box {
        int x;
        int vx;
        int w;
        Box(int x, int vx, int w) {
            this.x = x;
            this.vx = vx;
            this.w = w;
        }
        void bump() {
            x += 1000;
        }
    }

    static final Object lock = new Object();

    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    // An entity's move: the field read back after each test and after each join.
    static int bounce(Box b) {
        b.x += b.vx;
        if (b.x < 0 || b.x + b.w > 176) {
            b.vx = -b.vx;
            b.x += b.vx;
        }
        return b.x * 3 + b.vx;
    }

    static int wrap(Box b) {
        b.x += b.vx;
        if (b.x < 0) {
            b.x += 176;
        } else if (b.x >= 176) {
            b.x -= 176;
        }
        return b.x;
    }

    // One way stores the field through another reference, which may be the same object.
    static int aliased(Box a, Box other, int v) {
        a.x += v;
        if (a.x > 10) {
            other.x = -7;
        }
        return a.x;
    }

    // One way stores through another reference and jumps: the join has a way that carries the
    // field and one that changed it.
    static int aliasedJump(Box a, Box other, int v) {
        a.x += v;
        if (a.x > 10) {
            other.x = 99;
            return a.x + other.x;
        }
        if (a.x < 5) {
            other.x = a.x - 1;
        }
        return a.x;
    }

    // One way calls a method that changes the field.
    static int called(Box a, int v) {
        a.x += v;
        if (a.x > 10) {
            a.bump();
        }
        return a.x;
    }

    // A handler inside: the field changed before the throw, read in the handler and after.
    static int handled(Box a, int v) {
        try {
            a.x += v;
            if (a.x > 10) {
                throw new IllegalStateException();
            }
            a.x += 1;
        } catch (IllegalStateException e) {
            a.x = a.x * 2;
        }
        return a.x;
    }

    // A lock taken and let go between the store and the read.
    static int locked(Box a, int v) {
        a.x += v;
        if (a.x > 10) {
            synchronized (lock) {
                a.x -= 3;
            }
        }
        return a.x;
    }

    // The local names another object on one way.
    static int reassigned(Box a, Box other, int v) {
        a.x += v;
        if (a.x > 10) {
            a = other;
        }
        return a.x;
    }

    // A loop's back edge joins the head: the field changes in the body.
    static int looped(Box a, int n) {
        a.x += 1;
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += a.x;
            a.x += i;
            if (a.x > 50) {
                a.x -= 40;
            }
        }
        return sum + a.x;
    }

    // A switch's ways into a join.
    static int switched(Box a, int k) {
        a.x += k;
        switch (a.x & 3) {
            case 0: a.x += 10; break;
            case 1: a.vx = a.x; break;
            default: break;
        }
        return a.x + a.vx;
    }

    // A value on the stack at the join (a conditional expression) and the field read after.
    static int ternary(Box a, int v) {
        a.x += v;
        int t = a.x > 3 ? a.x : -a.x;
        return t + a.x;
    }

    // The field of another object read after a store of the first: the same offset.
    static int twoObjects(Box a, Box b, int v) {
        a.x += v;
        if (a.x < 0) {
            a.x = 0;
        }
        return a.x + b.x;
    }

    public static void main(String[] args) {
        int[] xs = {-9, -1, 0, 3, 5, 11, 12, 170, 175, 176, 200};
        for (int i = 0; i < xs.length; i++) {
            int x = xs[i];
            Box b = new Box(x, (i & 1) == 0 ? 4 : -4, 8);
            p("bounce", bounce(b));
            p("wrap", wrap(new Box(x, 7, 8)));
            Box a = new Box(x, 1, 1);
            Box o = new Box(1, 1, 1);
            p("aliased", aliased(a, o, 3));
            p("aliased other", o.x);
            Box s = new Box(x, 1, 1);
            p("aliased same", aliased(s, s, 3));
            p("aliasedJump", aliasedJump(new Box(x, 0, 0), new Box(0, 0, 0), 2));
            Box j = new Box(x, 0, 0);
            p("aliasedJump same", aliasedJump(j, j, 2));
            p("called", called(new Box(x, 0, 0), 4));
            p("handled", handled(new Box(x, 0, 0), 4));
            p("locked", locked(new Box(x, 0, 0), 4));
            p("reassigned", reassigned(new Box(x, 0, 0), new Box(-5, 0, 0), 4));
            p("looped", looped(new Box(x, 0, 0), 9));
            p("switched", switched(new Box(x, 2, 0), i));
            p("ternary", ternary(new Box(x, 0, 0), 2));
            Box t = new Box(x, 0, 0);
            p("twoObjects", twoObjects(t, new Box(1000, 0, 0), -3));
            p("twoObjects same", twoObjects(t, t, -3));
        }
    }
}
