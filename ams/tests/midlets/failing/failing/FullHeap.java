package failing;

import javax.microedition.midlet.MIDlet;

/**
 * Fills the heap in startApp and keeps all of it, in blocks of falling size down to a few bytes,
 * so that the last OutOfMemoryError escapes startApp with the heap still full: the application
 * manager must still report it and end the MIDlet.
 */
public class FullHeap extends MIDlet {
    static Object[] kept;

    protected void startApp() {
        System.out.println("Filling the heap");
        int[] sizes = {65536, 4096, 256, 0};
        for (int k = 0; ; k++) {
            try {
                for (;;) {
                    Object[] link = new Object[2];
                    link[0] = kept;
                    link[1] = new byte[sizes[k]];
                    kept = link;
                }
            } catch (OutOfMemoryError e) {
                if (k == sizes.length - 1) {
                    throw e;
                }
            }
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
