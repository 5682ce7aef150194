// A heap filled to its last granule with live objects until an OutOfMemoryError that nothing
// catches: in main (the argument "main") or in a second thread that main joins ("thread"). The
// trace is printed as for an error thrown by hand, though the heap is still full while it prints,
// and a main that failed ends the VM with the failure status. The heap is filled with large
// arrays first and smaller ones after, so that few allocations fill it (also under GC stress).
public class FillUncaught {
    static class Node {
        Node next;
        Object value;
    }

    static Node kept;

    static void keep(Object value) {
        Node n = new Node();
        n.value = value;
        n.next = kept;
        kept = n;
    }

    static void fill() {
        System.out.println("filling the heap");
        int[] sizes = {4096, 256, 16};
        for (int s = 0; s < sizes.length; s++) {
            try {
                while (true) {
                    keep(new int[sizes[s]]);
                }
            } catch (OutOfMemoryError e) {
                // on with smaller pieces
            }
        }
        while (true) {
            keep(null);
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
