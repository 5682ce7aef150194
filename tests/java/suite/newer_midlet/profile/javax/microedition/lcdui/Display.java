package javax.microedition.lcdui;

import javax.microedition.midlet.MIDlet;

/** The newer profile's Display the MIDlet is compiled against (only what it calls). */
public class Display {
    public static Display getDisplay(MIDlet m) {
        return null;
    }

    public int getActivityMode() {
        return 0;
    }
}
