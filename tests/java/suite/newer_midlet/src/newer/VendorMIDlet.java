package newer;

import javax.microedition.midlet.MIDlet;
import newer.sound.Clip;
import newer.sound.ClipListener;

/** Cannot load on any road: it implements the vendor's interface the device lacks. */
public class VendorMIDlet extends MIDlet implements ClipListener {
    public void clipEnded(Clip c) {
    }

    protected void startApp() {
        System.out.println("started, which it cannot");
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
