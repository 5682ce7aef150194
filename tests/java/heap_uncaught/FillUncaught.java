// A heap filled to its last granule with small live objects until OutOfMemoryError, which nothing
// catches: in main (the argument "main") or in a second thread that main joins ("thread"). The
// trace is printed as for an error thrown by hand, though the heap is still full while it prints,
// and a main that failed ends the VM with the failure status.
public class FillUncaught {
    static class Node {
        Node next;
    }

    static Node kept;

    static void fill() {
        System.out.println("filling the heap");
        while (true) {
            Node n = new Node();
            n.next = kept;
            kept = n;
        }
    }

    public static void main(String[] args) throws InterruptedException {
        if (args.length > 0 && args[0].equals("thread")) {
            Thread t = new Thread() {
                public void run() {
                    fill();
                }
            };
            t.start();
            t.join();
            kept = null;
            System.out.println("main continues, thread alive " + t.isAlive());
            return;
        }
        fill();
    }
}
