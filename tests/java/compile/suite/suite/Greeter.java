package suite;

/** The suite's entry: reached from the image through Runnable. */
public class Greeter implements Runnable {
    static final String NAME = "suite";
    static int created;
    static Node saved;

    static {
        System.out.println("Greeter initialised");
    }

    private final Counter counter = new Counter();

    public Greeter() {
        created++;
    }

    public void run() {
        System.out.println(NAME + ": instance " + created);
        counter.addElement("a");
        counter.addElement("b");
        System.out.println("counter " + counter.size() + " " + counter.describe());

        Shape[] shapes = { new Square(3), new Circle(2) };
        int total = 0;
        for (int i = 0; i < shapes.length; i++) {
            total += shapes[i].area();
        }
        System.out.println("areas " + total + " " + shapes[0].name() + " " + shapes[1].name());

        try {
            Node.failAt(3, 0);
        } catch (IllegalStateException e) {
            System.out.println("caught " + e.getMessage());
        }

        // Collections and compactions while suite objects live only in suite frames and in a
        // suite static: the nodes are spread among garbage, then several heaps' worth goes by.
        saved = Node.build(300);
        Node list = Node.build(500);
        byte[] junk = null;
        for (int i = 0; i < 2500; i++) {
            junk = new byte[4000];
        }
        System.gc();
        System.out.println("sum " + list.sum() + " " + saved.sum() + " " + junk.length);

        // A second thread of suite code; the starter spins in suite code until it is done, which
        // only preemption of the spinning loop allows.
        Worker.done = false;
        Worker worker = new Worker();
        worker.start();
        while (!Worker.done) {
        }
        try {
            worker.join();
        } catch (InterruptedException e) {
        }
        System.out.println("worker " + worker.sum + " " + Node.locked(1));

        System.out.println("interned " + (new String("suite").intern() == NAME) + " "
                + (String.valueOf(true) == "true"));
    }
}
