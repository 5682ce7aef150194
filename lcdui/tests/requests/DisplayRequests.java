package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.midp.lcdui.ForegroundRequests;

/**
 * What a Display asks of the application manager's scheduler through the foreground hook: each
 * setCurrent asks for the foreground for the Display it was called on, whoever's screen it names
 * (here one shown by the other MIDlet's Display), and setCurrent(null) gives the foreground up.
 */
public class DisplayRequests {
    static Display first;
    static Display second;

    static String name(Object display) {
        return display == first ? "first" : display == second ? "second" : String.valueOf(display);
    }

    public static void main(String[] args) {
        first = new Display(new NativePeerBridge());
        second = new Display(new NativePeerBridge());
        DisplayAccess.setForegroundRequests(new ForegroundRequests() {
            public void foregroundRequested(Object display, boolean wantsForeground) {
                System.out.println("  " + name(display) + (wantsForeground ? " asks for" : " gives up") + " the foreground");
            }
        });
        Form own = new Form("own");
        Form others = new Form("other's");
        System.out.println("first.setCurrent(own)");
        first.setCurrent(own);
        System.out.println("second.setCurrent(other's)");
        second.setCurrent(others);
        System.out.println("first.setCurrent(other's)");
        first.setCurrent(others);
        System.out.println("first.setCurrent(null)");
        first.setCurrent(null);
        DisplayAccess.setForegroundRequests(null);
        System.out.println("no hook: first.setCurrent(own)");
        first.setCurrent(own);
    }
}
