package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Keeps the heap full: a thread allocates until OutOfMemoryError, keeps what it got and tries
 * again, for good ("full" once the heap first ran out). The user's end must still reach
 * destroyApp, which lets the heap go and says so, and end the run.
 */
public class HeapHog extends MIDlet implements Runnable {
    private Object[] hoard;
    private volatile boolean hogging = true;

    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Form("Heap hog"));
        new Thread(this).start();
    }

    public void run() {
        int size = 64 * 1024;
        boolean told = false;
        while (hogging) {
            try {
                Object[] node = new Object[2];
                node[0] = new byte[size];
                node[1] = hoard;
                hoard = node;
            } catch (OutOfMemoryError e) {
                if (size > 16) {
                    size /= 2;
                } else if (!told) {
                    told = true;
                    tellFull();
                }
            }
        }
    }

    /** Prints "full" with the room of the newest piece, then fills it again. */
    private void tellFull() {
        hoard = (Object[]) hoard[1];
        System.out.println("full");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        hogging = false;
        hoard = null;
        System.out.println("destroyApp " + unconditional);
    }
}
