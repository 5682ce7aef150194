package javax.microedition.lcdui;

/** The five kinds of alert, each with its system sound. */
public class AlertType {
    public static final AlertType INFO = new AlertType();
    public static final AlertType WARNING = new AlertType();
    public static final AlertType ERROR = new AlertType();
    public static final AlertType ALARM = new AlertType();
    public static final AlertType CONFIRMATION = new AlertType();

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
        synchronized (Display.lcduiLock) {
            NativePeerBridge.playSound(soundCode(this));
        }
        return true;
    }
}
