package newer;

import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;
import newer.sound.Clip;

/**
 * A MIDlet written for a newer profile and a vendor's sound API, as games are: it asks a newer
 * Display method under try/catch and keeps an array of a sound class the device lacks, made in
 * code that runs only when asked. It must start, and each use must throw naming what is missing.
 */
public class NewerMIDlet extends MIDlet {
    static Clip[] clips;

    static void loadClips() {
        clips = new Clip[7];
    }

    protected void startApp() {
        try {
            System.out.println("activity mode " + Display.getDisplay(this).getActivityMode());
        } catch (Throwable e) {
            System.out.println("activity mode: " + e);
        }
        try {
            loadClips();
            System.out.println("clips made");
        } catch (Throwable e) {
            System.out.println("clips: " + e);
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
