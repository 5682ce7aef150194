package suite;

/** A thread of the suite: builds garbage and a list, then signals the spinning starter. */
public class Worker extends Thread {
    static volatile boolean done;
    int sum;

    public void run() {
        Node list = Node.build(200);
        for (int i = 0; i < 500; i++) {
            Object garbage = new int[100];
        }
        System.gc();
        sum = list.sum();
        done = true;
    }
}
