// Leaves with branches whose int result the caller tests at once (if, &&, ||, negated, a
// ternary of references, break), where the leaf's returns branch straight to the caller's
// targets; beside them the same leaves whose result is stored, returned, passed on or tested in
// a shape the test cannot be taken along (a backward loop test, a value below on the stack), null
// receivers and arguments, throw arms that fire inside a test, and field facts after a body
// whose last return stored into a field.
public class TestedLeaves {
    static final class Box {
        int x, y, w, h;
        boolean flag;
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

        boolean either(Box o) {
            return x == o.x || y == o.y;
        }

        boolean flat() {  // a constant on one way, a compare's result on the other
            return w == 0 ? true : h == 0;
        }

        boolean wide() {  // a field's value returned: compared with 0 where the test is
            if (w > h) {
                return true;
            }
            return flag;
        }

        int sign(int v) {  // an int tested against 0: -1 and 1 both count as true
            return v > 0 ? 1 : v < 0 ? -1 : 0;
        }

        boolean inside(int i) {  // a throw arm before a compare's result
            if (i < 0 || i >= w) {
                throw new IllegalArgumentException();
            }
            return i < h;
        }

        void relink(Box n, int k) {  // the last return's way stores into a field
            if (k > 0) {
                return;
            }
            link = n;
        }
    }

    // No string concatenation: javac would make it with a class the library does not have.
    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    static void p(String label, int k, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.print(k);
        p("", v);
    }

    static Box[] boxes() {
        // Each compare of overlaps false in turn against the first, then all true; equal x or y.
        return new Box[] {new Box(0, 0, 10, 10), new Box(10, 0, 5, 5), new Box(-5, 0, 5, 5), new Box(0, 10, 5, 5),
            new Box(0, -5, 5, 5), new Box(3, 3, 2, 0), new Box(9, 9, 0, 5), new Box(4, 0, 6, 2)};
    }

    // Every caller shape over every pair.
    static void shapes() {
        Box[] bs = boxes();
        int ifs = 0, nots = 0, ands = 0, ors = 0, elses = 0, breaks = 0, mixed = 0;
        for (int i = 0; i < bs.length; i++) {
            Box a = bs[i];
            for (int j = 0; j < bs.length; j++) {
                Box b = bs[j];
                if (a.overlaps(b)) {
                    ifs += 1 << j;
                }
                if (!a.overlaps(b)) {
                    nots++;
                }
                if (a.overlaps(b) && b.either(a)) {
                    ands++;
                }
                if (a.either(b) || b.overlaps(a)) {
                    ors++;
                }
                if (i > j && a.overlaps(b) || !b.either(a)) {
                    mixed++;
                }
                if (a.flat()) {
                    elses += 1000;
                } else if (b.wide()) {
                    elses += 10;
                } else {
                    elses++;
                }
                if (a.sign(b.x - a.x) != 0) {
                    elses += 100000;
                }
                if (a.sign(a.y - b.y) == 0) {
                    elses += 1000000;
                }
                String said = a.overlaps(b) ? "o" : b.either(a) ? "e" : "-";
                System.out.print(said);
            }
            System.out.println();
            for (int j = 0; j < bs.length; j++) {
                if (a.overlaps(bs[j])) {
                    break;
                }
                breaks++;
            }
            p("ifs", i, ifs);
            ifs = 0;
        }
        p("nots", nots);
        p("ands", ands);
        p("ors", ors);
        p("mixed", mixed);
        p("elses", elses);
        p("breaks", breaks);
    }

    static boolean returned(Box a, Box b) {
        return a.overlaps(b);
    }

    // The result made as a value: stored, returned, passed, a backward loop test, a value below
    // it on the stack, a ternary of ints.
    static void values() {
        Box[] bs = boxes();
        int stored = 0, ret = 0, sum = 0, loops = 0;
        StringBuffer text = new StringBuffer();
        for (int i = 0; i < bs.length; i++) {
            for (int j = 0; j < bs.length; j++) {
                boolean o = bs[i].overlaps(bs[j]);
                stored = stored * 3 + (o ? 1 : 0);
                if (returned(bs[j], bs[i])) {
                    ret++;
                }
                sum += 7 + (bs[i].either(bs[j]) ? 5 : 2);
                sum += bs[i].sign(j - i);
                text.append(bs[i].flat()).append(bs[j].wide() ? 'w' : 'n');
            }
        }
        Box mover = new Box(0, 0, 3, 3);
        Box wall = new Box(20, 0, 3, 3);
        while (!mover.overlaps(wall)) {
            mover.x++;
            loops++;
        }
        do {
            mover.x++;
            loops += 10;
        } while (mover.overlaps(wall));
        p("stored", stored);
        p("returned", ret);
        p("sum", sum);
        p("loops", loops);
        p("text", text.length(), text.toString().hashCode());
        StringBuffer below = new StringBuffer();
        System.out.println(below.append(bs[0].overlaps(bs[5]) ? "yes" : "no").append(bs[0].overlaps(bs[1]) ? "yes" : "no"));
    }

    // Null receivers and arguments, and throw arms firing inside a test, each caught by the
    // caller's handler.
    static void failures() {
        Box a = new Box(1, 2, 3, 4);
        Box none = null;
        int caught = 0;
        try {
            if (none.overlaps(a)) {
                caught += 1000;
            }
        } catch (NullPointerException e) {
            caught += 1;
        }
        try {
            if (!a.overlaps(none)) {
                caught += 1000;
            }
        } catch (NullPointerException e) {
            caught += 10;
        }
        try {
            if (a.either(none) || none.flat()) {
                caught += 1000;
            }
        } catch (NullPointerException e) {
            caught += 100;
        }
        p("caught", caught);
        int[] probes = {-1, 0, 2, 3, 4, Integer.MIN_VALUE};
        int inside = 0;
        for (int i = 0; i < probes.length; i++) {
            try {
                if (a.inside(probes[i])) {
                    inside += 1;
                } else {
                    inside += 10;
                }
            } catch (IllegalArgumentException e) {
                inside += 100;
            }
        }
        p("inside", inside);
    }

    // A field read through a local, the local's object's field then set to null by an inlined
    // body whose last return is the way that stores: the read after it must check it again.
    static int relinked(Box a, Box b) {
        int s = a.link.x;
        a.relink(b, 0);
        return s + a.link.x;
    }

    static void facts() {
        Box a = new Box(1, 2, 3, 4);
        a.link = new Box(5, 6, 7, 8);
        p("relinked", relinked(a, new Box(9, 0, 0, 0)));
        a.link = new Box(5, 6, 7, 8);
        try {
            p("relinked", relinked(a, null));
        } catch (NullPointerException e) {
            p("relinked null", 1);
        }
    }

    // The game's frame: every pair tested, the hits counted.
    static void pairs() {
        Box[] bs = boxes();
        int collisions = 0;
        for (int frame = 0; frame < 3; frame++) {
            for (int i = 0; i < bs.length; i++) {
                Box a = bs[i];
                for (int j = i + 1; j < bs.length; j++) {
                    Box b = bs[j];
                    if (a.overlaps(b)) {
                        a.h++;
                        b.w++;
                        collisions++;
                    }
                }
            }
        }
        p("collisions", collisions);
    }

    public static void main(String[] args) {
        shapes();
        values();
        failures();
        facts();
        pairs();
    }
}
