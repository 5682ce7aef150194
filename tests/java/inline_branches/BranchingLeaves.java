// Leaves with forward branches translated in place of their calls: each arm of a chain of
// compares taken, null receivers and arguments caught by the caller's handler, a bounds test
// whose throw arm raises the caller's exception, results discarded, leaves inside loops and
// inside try blocks, reference and ternary results.
public class BranchingLeaves {
    static final class Box {
        int x, y, w, h;
        Box link;

        Box(int x, int y, int w, int h) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.h = h;
        }

        boolean overlaps(Box o) {
            return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
        }

        boolean touches(Box o) {  // ||: the chain's other shape
            return x == o.x || y == o.y || w == o.w;
        }

        int clamp(int v) {  // ternaries: a goto to the return
            return v < x ? x : v > w ? w : v;
        }

        Box pick(Box o) {  // a reference result
            return o != null && o.w > w ? o : this;
        }

        Box linkOr(Box o) {
            if (link == null) {
                return o;
            }
            return link;
        }

        void grow(int by) {  // a field store on one arm only
            if (by > 0) {
                w += by;
            }
        }

        int at(int i) {  // a bounds test with its own throw arm
            if (i < 0 || i >= w) {
                throw new IllegalArgumentException();
            }
            return x + i;
        }
    }

    static int failures;

    static void p(String label, int v) {
        System.out.println(label + " " + v);
    }

    static void chain() {
        Box a = new Box(0, 0, 10, 10);
        // Each compare of the chain false in turn, then all true.
        Box[] others = {new Box(10, 0, 5, 5), new Box(-5, 0, 5, 5), new Box(0, 10, 5, 5), new Box(0, -5, 5, 5),
            new Box(3, 3, 2, 2), new Box(9, 9, 5, 5)};
        int bits = 0;
        for (int i = 0; i < others.length; i++) {
            if (a.overlaps(others[i])) {
                bits |= 1 << i;
            }
            boolean back = others[i].overlaps(a);
            p("back " + i, back ? 1 : 0);
            p("touches " + i, a.touches(others[i]) ? 1 : 0);
        }
        p("overlaps", bits);
        int pairs = 0;
        for (int i = 0; i < others.length; i++) {
            for (int j = i + 1; j < others.length; j++) {
                if (others[i].overlaps(others[j])) {
                    pairs++;
                }
                if (others[j].touches(others[i])) {
                    pairs += 100;
                }
            }
        }
        p("pairs", pairs);
        a.overlaps(others[0]);  // the result discarded
        p("clamp", a.clamp(-3) * 10000 + a.clamp(4) * 100 + a.clamp(99));
        p("pick", a.pick(others[5]).w + a.pick(others[0]).w * 10 + a.pick(null).w * 100);
        p("linkOr", a.linkOr(others[1]).x);
        a.link = others[4];
        p("linkOr", a.linkOr(others[1]).x);
        a.grow(-1);
        a.grow(3);
        p("grown", a.w);
    }

    static void nulls() {
        Box a = new Box(1, 2, 3, 4);
        Box none = null;
        int caught = 0;
        try {
            none.overlaps(a);
        } catch (NullPointerException e) {
            caught += 1;
        }
        try {
            a.overlaps(none);
        } catch (NullPointerException e) {
            caught += 10;
        }
        try {
            p("pick null", a.pick(none).x);
            p("touches null", none.touches(a) ? 1 : 0);
        } catch (NullPointerException e) {
            caught += 100;
        }
        p("caught", caught);
    }

    static void throwArms() {
        Box a = new Box(5, 0, 4, 0);
        int[] probes = {-1, 0, 3, 4, Integer.MIN_VALUE, Integer.MAX_VALUE};
        int sum = 0;
        for (int i = 0; i < probes.length; i++) {
            try {
                sum += a.at(probes[i]);
            } catch (IllegalArgumentException e) {
                sum += 1000;
                p("thrown " + probes[i], e.getMessage() == null ? 0 : 1);
            }
        }
        p("at", sum);
        String s = "leaf";
        int[] indexes = {-1, 0, 3, 4};
        for (int i = 0; i < indexes.length; i++) {
            try {
                p("charAt " + indexes[i], s.charAt(indexes[i]));
            } catch (StringIndexOutOfBoundsException e) {
                p("charAt caught " + indexes[i], 1);
            }
        }
        StringBuffer made = new StringBuffer();
        made.append("run").append(42);
        String t = made.toString();
        int h = 0;
        for (int i = 0; i < t.length(); i++) {
            h = 31 * h + t.charAt(i);
        }
        p("hash", h);
        try {
            String none = null;
            none.charAt(0);
        } catch (NullPointerException e) {
            p("charAt null", 1);
        }
        try {
            t.charAt(t.length());
            p("not reached", 1);
        } catch (RuntimeException e) {
            p("caught as RuntimeException", e instanceof StringIndexOutOfBoundsException ? 1 : 0);
        }
        // Not caught here: the caller of this method catches it.
        try {
            uncaught(t);
        } catch (StringIndexOutOfBoundsException e) {
            p("caught by the caller's caller", 1);
        }
    }

    static int uncaught(String t) {
        return t.charAt(-1);
    }

    public static void main(String[] args) {
        chain();
        nulls();
        throwArms();
    }
}
