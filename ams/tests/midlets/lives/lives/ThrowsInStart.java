package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * startApp spins in recursion whose every frame ends by an exception (thrown at a depth, and
 * called again from a finally: twice at every level, so without end), which passes no loop and
 * no return. The other threads must still run beside it (a ticker counts its wake-ups) and the
 * user's end must still reach destroyApp and end the run.
 */
public class ThrowsInStart extends MIDlet {
    private volatile int ticks;
    private volatile boolean ticking = true;

    static void thrown(int depth) {
        if (depth == 60) {
            throw new IllegalStateException();
        }
        try {
            thrown(depth + 1);
        } finally {
            thrown(depth + 1);
        }
    }

    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Form("Throws"));
        new Thread() {
            public void run() {
                while (ticking) {
                    ticks++;
                    try {
                        Thread.sleep(50);
                    } catch (InterruptedException e) {
                        // Ticks on.
                    }
                }
            }
        }.start();
        thrown(0);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        ticking = false;
        System.out.println("destroyApp " + unconditional + ", ticked beside it: " + (ticks > 1));
    }
}
