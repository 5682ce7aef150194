package suite;

/** Its exception leaves the suite's frames for the image's. */
public class Failing implements Runnable {
    public void run() {
        Node.failAt(2, 0);
    }
}
