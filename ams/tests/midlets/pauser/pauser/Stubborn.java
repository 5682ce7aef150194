package pauser;

/** A MIDlet whose destroyApp never returns. */
public class Stubborn extends Pauser {
    protected void destroyApp(boolean unconditional) {
        say("destroyApp");
        synchronized (this) {
            for (;;) {
                try {
                    wait();
                } catch (InterruptedException e) {
                    // waits on
                }
            }
        }
    }
}
