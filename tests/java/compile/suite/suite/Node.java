package suite;

/** A linked list built and walked by suite code; exceptions thrown through suite frames. */
public class Node {
    final int value;
    final Node next;

    Node(int value, Node next) {
        this.value = value;
        this.next = next;
    }

    static Node build(int n) {
        Node head = null;
        Object garbage = null;
        for (int i = 1; i <= n; i++) {
            head = new Node(i, head);
            garbage = new int[i % 64];
        }
        return head;
    }

    /** Locks the suite's class object, whose lock lives in the image's lock side table. */
    static synchronized int locked(int v) {
        synchronized ("suite") {
            return v + 1;
        }
    }

    int sum() {
        int s = 0;
        for (Node n = this; n != null; n = n.next) {
            s += n.value;
        }
        return s;
    }

    static int failAt(int depth, int at) {
        if (depth == at) {
            throw new IllegalStateException("at depth " + depth);
        }
        return failAt(depth - 1, at) + 1;
    }
}
