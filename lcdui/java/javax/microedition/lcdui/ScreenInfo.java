package javax.microedition.lcdui;

/**
 * Turns the screen and re-reads its size into the device-capability values that the displays
 * report (DeviceCaps, read once at start-up).
 */
final class ScreenInfo {
    private ScreenInfo() {
    }

    /** Turns the screen to state s (0..3 for 0, 90, 180, 270 degrees). */
    static void rotate(int s) {
        if (s < 0 || s > 3) {
            throw new RuntimeException("Illegal screen rotation request");
        }
        screenRotate(s);
        synchronized (Display.lcduiLock) {
            DeviceCaps.readDisplayInfo();
        }
    }

    /** The host turns its display to state s (0..3) unless it is there already. */
    private static native void screenRotate(int s);
}
