package javax.microedition.lcdui;

import com.mivo.midp.lcdui.AlertTones;

/** The five kinds of alert, each with its system sound: a tone of its own (AlertTones, played by media). */
public class AlertType {
    public static final AlertType INFO = new AlertType();
    public static final AlertType WARNING = new AlertType();
    public static final AlertType ERROR = new AlertType();
    public static final AlertType ALARM = new AlertType();
    public static final AlertType CONFIRMATION = new AlertType();

    /** The tone of each kind (index: its sound code 1..5): a MIDI note and its length in ms. */
    private static final int[] NOTES = {0, 76, 69, 57, 81, 84};
    private static final int[] LENGTHS = {0, 150, 250, 400, 600, 100};
    private static final int VOLUME = 80;

    protected AlertType() {
    }

    /** 1 to 5 for the five kinds, 0 for none, -1 for a type of the application's own. */
    static int soundCode(AlertType t) {
        if (t == null) {
            return 0;
        }
        if (t == INFO) {
            return 1;
        }
        if (t == WARNING) {
            return 2;
        }
        if (t == ERROR) {
            return 3;
        }
        if (t == ALARM) {
            return 4;
        }
        if (t == CONFIRMATION) {
            return 5;
        }
        return -1;
    }

    public boolean playSound(Display display) {
        if (display == null) {
            throw new NullPointerException();
        }
        int code = soundCode(this);
        synchronized (Display.lcduiLock) {
            NativePeerBridge.playSound(code);
        }
        if (code < 1) {
            return false;  // a type of the application's own has no sound
        }
        return AlertTones.play(NOTES[code], LENGTHS[code], VOLUME);
    }
}
