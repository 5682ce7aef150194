// A game's entities: objects in an array updated and compared in pairs on int fields, with every
// way the value of a field, the object a local names or the array a loop runs over can change
// between two uses: a store through another reference to the same object, a call that writes
// the field, a local or an array local reassigned inside the loop, a null element in the middle
// of the array, a loop bound that is not the array's length, and exceptions thrown in between.
public class EntityShapes {
    static class Entity {
        int x;
        int y;
        int w;
        int h;
        int vx;
        int hits;
        byte small;
        Entity next;

        Entity(int x, int y, int w, int h, int vx) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.h = h;
            this.vx = vx;
        }

        void update() {
            x += vx;
            if (x < 0 || x + w > 100) {
                vx = -vx;
                x += vx;
            }
        }

        void push(int d) {
            x += d;
        }

        boolean overlaps(Entity o) {
            return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
        }
    }

    static final class Rock extends Entity {
        Rock(int x, int y) {
            super(x, y, 8, 8, 3);
        }

        void update() {
            x += vx;
            if (x >= 100) {
                x -= 100;
            }
            y += 1;
            if (y >= 50) {
                y -= 50;
            }
        }
    }

    static Entity[] world(int n, int seed) {
        Entity[] es = new Entity[n];
        for (int i = 0; i < n; i++) {
            seed = seed * 1103515245 + 12345;
            int x = (seed >>> 8) % 90;
            int y = (seed >>> 12) % 40;
            es[i] = (i & 1) == 0 ? new Entity(x, y, 6 + (i & 3), 5, ((seed >>> 4) & 7) - 3) : new Rock(x, y);
        }
        return es;
    }

    // The kernel's shape: updates, then every pair compared, the outer element inside the inner loop.
    static int frames(Entity[] es, int count) {
        int collisions = 0;
        for (int f = 0; f < count; f++) {
            for (int i = 0; i < es.length; i++) {
                es[i].update();
            }
            for (int i = 0; i < es.length; i++) {
                Entity a = es[i];
                for (int j = i + 1; j < es.length; j++) {
                    Entity b = es[j];
                    if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) {
                        a.hits++;
                        b.hits++;
                        collisions++;
                    }
                    if (a.overlaps(b)) {
                        collisions += 0x10000;
                    }
                }
            }
        }
        int sum = collisions;
        for (int i = 0; i < es.length; i++) {
            sum = sum * 31 + es[i].x + es[i].y * 7 + es[i].hits * 13;
        }
        return sum;
    }

    // A store through b, which may be a, between a store to a.x and its load.
    static int aliased(Entity a, Entity b, int v) {
        a.x = v;
        b.x = v + 5;
        int first = a.x;
        a.y = v * 3;
        a.next = b;
        a.next.y = 11;
        return first * 1000 + a.y;
    }

    // A call that writes the field between the store and the load.
    static int callBetween(Entity a, int v) {
        a.x = v;
        a.push(7);
        return a.x;
    }

    // A narrow field stored and read back: the load sees the truncated value.
    static int narrowBack(Entity a, int v) {
        a.small = (byte) v;
        a.small += 100;
        return a.small;
    }

    // Stored, then an exception thrown and caught, then read back.
    static int thrownBetween(Entity a, int[] cells, int v) {
        a.x = v;
        try {
            a.x = v + 1;
            cells[v] = 1;
            a.x = v + 2;
        } catch (ArrayIndexOutOfBoundsException e) {
            return a.x * 10 + 1;
        }
        return a.x * 10;
    }

    // The local compared against is reassigned inside the loop, to null at the end.
    static int reassigned(Entity[] es) {
        Entity a = es[0];
        int n = 0;
        try {
            for (int i = 1; i < es.length; i++) {
                if (a.x < es[i].x) {
                    n++;
                }
                a = es[i].next;
            }
        } catch (NullPointerException e) {
            return -n;
        }
        return n;
    }

    // A null element in the middle: the loop stops there with NullPointerException.
    static int nullInside(Entity[] es) {
        int sum = 0;
        try {
            for (int i = 0; i < es.length; i++) {
                Entity a = es[i];
                for (int j = 0; j < es.length; j++) {
                    sum += a.x - es[j].w;
                }
            }
        } catch (NullPointerException e) {
            return sum ^ 0x55000000;
        }
        return sum;
    }

    // The array local replaced by a shorter one inside its own loop.
    static int arrayReplaced(Entity[] es, Entity[] shorter) {
        int sum = 0;
        try {
            for (int i = 0; i < es.length; i++) {
                sum += es[i].x;
                if (i == 2) {
                    es = shorter;
                }
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            return sum ^ 0x66000000;
        }
        return sum;
    }

    // A bound that is not the array's length: past the end, the access throws.
    static int otherBound(Entity[] es, int n) {
        int sum = 0;
        try {
            for (int i = 0; i < n; i++) {
                sum += es[i].y;
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            return sum ^ 0x77000000;
        }
        return sum;
    }

    public static void main(String[] args) {
        Out.p("frames", frames(world(24, 7), 40));
        Out.p("frames odd", frames(world(5, 99), 300));
        Entity a = new Entity(1, 2, 3, 4, 5);
        Entity b = new Entity(6, 7, 8, 9, 10);
        for (int k = 0; k < Out.INTS.length; k++) {
            int v = Out.INTS[k];
            Out.p("aliased other", aliased(a, b, v));
            Out.p("aliased same", aliased(a, a, v));
            Out.p("call between", callBetween(a, v));
            Out.p("narrow back", narrowBack(a, v));
        }
        for (int v = -2; v < 5; v++) {
            Out.p("thrown between", thrownBetween(a, new int[3], v));
        }
        Entity[] es = world(6, 3);
        Out.p("reassigned null", reassigned(es));
        for (int i = 0; i < es.length; i++) {
            es[i].next = es[(i + 3) % es.length];
        }
        Out.p("reassigned", reassigned(es));
        Out.p("null inside none", nullInside(es));
        Entity[] holed = world(6, 3);
        holed[3] = null;
        Out.p("null inside", nullInside(holed));
        Out.p("array replaced", arrayReplaced(world(6, 5), world(2, 9)));
        Out.p("array replaced longer", arrayReplaced(world(4, 5), world(9, 9)));
        Out.p("other bound below", otherBound(es, 4));
        Out.p("other bound past", otherBound(es, 9));
        try {
            Out.p("null array", otherBound(null, 1));
        } catch (NullPointerException e) {
            Out.p("null array thrown", 1);
        }
    }
}
