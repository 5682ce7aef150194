package javax.microedition.midlet;

/** Thrown by a MIDlet that refuses a requested change of its life-cycle state. */
public class MIDletStateChangeException extends Exception {
    public MIDletStateChangeException() {
    }

    public MIDletStateChangeException(String s) {
        super(s);
    }
}
