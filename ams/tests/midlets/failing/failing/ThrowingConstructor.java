package failing;

import javax.microedition.midlet.MIDlet;

/** A MIDlet whose constructor throws: it cannot be made. */
public class ThrowingConstructor extends MIDlet {
    public ThrowingConstructor() {
        throw new IllegalStateException("not today");
    }

    protected void startApp() {
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
