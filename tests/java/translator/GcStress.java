// Many references live in registers and frame slots across calls that allocate, while the
// collector and the compactor move the objects under them.
public class GcStress {
    static class Node {
        Node next;
        int value;
        int[] payload;

        Node(Node next, int value) {
            this.next = next;
            this.value = value;
            this.payload = new int[value % 13 + 1];
            this.payload[0] = value;
        }
    }

    static Node make(int v) {
        byte[] garbage = new byte[200 + v % 300];
        garbage[0] = (byte) v;
        return new Node(null, v + garbage[0] - (byte) v);
    }

    static int check(Node n) {
        return n.value * 3 + n.payload[0] + n.payload.length;
    }

    // Twelve references at once, more than the registers hold, each used after every allocation.
    static int round(int seed) {
        Node a = make(seed), b = make(seed + 1), c = make(seed + 2), d = make(seed + 3);
        Node e = make(seed + 4), f = make(seed + 5), g = make(seed + 6), h = make(seed + 7);
        Node i = make(seed + 8), j = make(seed + 9), k = make(seed + 10), l = make(seed + 11);
        String s = "s" + seed;
        int sum = 0;
        for (int r = 0; r < 4; r++) {
            Node t = make(seed * r);
            sum += check(a) + check(b) + check(c) + check(d) + check(e) + check(f) + check(t);
            sum += check(g) + check(h) + check(i) + check(j) + check(k) + check(l) + s.length();
            a = new Node(a, r);
            l = new Node(l, r + 1);
        }
        // References on the operand stack across allocating calls.
        sum += combine(make(1), make(2), make(3), make(4), make(5), make(6));
        return sum + a.next.value + l.next.value;
    }

    static int combine(Node a, Node b, Node c, Node d, Node e, Node f) {
        Node g = make(a.value + f.value);
        return check(a) + check(b) + check(c) + check(d) + check(e) + check(f) + check(g);
    }

    public static void main(String[] args) {
        Node keep = null;
        long total = 0;
        for (int n = 0; n < 300; n++) {
            total += round(n);
            keep = new Node(keep, n);
            if (n % 50 == 49 && n < 250) keep = null;
        }
        Out.p("total", total);
        int chain = 0;
        for (Node n = keep; n != null; n = n.next) chain += n.value;
        Out.p("chain", chain);
    }
}
