/** Object allocation: short-lived nodes, a ring of 64 keeps a small set alive. */
final class Alloc implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Alloc(), args, 1600000);
    }

    static final class Node {
        final int value;
        final Node next;

        Node(int value, Node next) {
            this.value = value;
            this.next = next;
        }
    }

    public int run(int size) {
        Node[] ring = new Node[64];
        Node prev = null;
        int sum = 0;
        for (int i = 0; i < size; i++) {
            Node n = new Node(i, prev);
            ring[i & 63] = n;
            prev = (i & 7) == 0 ? null : n;
            sum += n.value ^ (n.next == null ? 1 : n.next.value);
        }
        return sum;
    }
}
