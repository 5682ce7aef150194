package javax.microedition.lcdui;

/**
 * The sounds of the alert types through the media sinks: playSound of each of the five types in
 * order, then a type of the application's own (no sound), then an ERROR Alert shown. Each sound is
 * one stream, so the WAV-file sink gets six files in this order (alert_sound_check.py reads them).
 * The program then waits to be ended: the checker ends it once every file is complete.
 */
public class AlertSounds {
    public static void main(String[] args) throws InterruptedException {
        NativePeerBridge bridge = new NativePeerBridge();
        Display display = new Display(bridge);
        AlertType[] types = {AlertType.INFO, AlertType.WARNING, AlertType.ERROR, AlertType.ALARM, AlertType.CONFIRMATION};
        for (int i = 0; i < types.length; i++) {
            System.out.println("playSound " + (i + 1) + ": " + types[i].playSound(display));
        }
        System.out.println("own type: " + new AlertType() { }.playSound(display));
        try {
            AlertType.INFO.playSound(null);
        } catch (NullPointerException e) {
            System.out.println("no display: NullPointerException");
        }
        Alert alert = new Alert("Oops", "failed", null, AlertType.ERROR);
        bridge.shown(display, alert, null);
        System.out.println("ERROR alert shown");
        Object forever = new Object();
        synchronized (forever) {
            forever.wait();
        }
    }
}
