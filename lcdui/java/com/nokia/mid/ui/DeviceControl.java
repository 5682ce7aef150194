package com.nokia.mid.ui;

import com.mivo.midp.lcdui.DeviceControlNatives;
import com.mivo.midp.lcdui.DisplayAccess;
import javax.microedition.lcdui.Display;

/** The Nokia UI's backlight and vibrator controls, over the current Display's. */
public class DeviceControl {
    private static final long MAX_MILLIS = 2147483647L;

    private DeviceControl() {
    }

    public static void setLights(int num, int level) {
        if (level < 0 || level > 100 || num != 0) {
            throw new IllegalArgumentException();
        }
        DeviceControlNatives.setState(DeviceControlNatives.BACKLIGHT, level != 0);
    }

    public static void flashLights(long duration) {
        Display d = (Display) DisplayAccess.get().currentDisplay();
        if (d != null) {
            d.flashBacklight(millis(duration));
        }
    }

    public static void startVibra(int freq, long duration) {
        if (freq < 0 || freq > 100) {
            throw new IllegalArgumentException();
        }
        Display d = (Display) DisplayAccess.get().currentDisplay();
        if (d == null) {
            return;
        }
        int ms = freq == 0 ? 0 : millis(duration);
        if (!d.vibrate(ms)) {
            throw new IllegalStateException();
        }
    }

    /**
     * The duration as the Display's int: cut to its largest, and a negative one kept negative (its
     * low 32 bits alone could read as 0 or as a positive time) so that the Display refuses it.
     */
    private static int millis(long duration) {
        return (int) Math.max(Math.min(duration, MAX_MILLIS), -1L);
    }

    public static void stopVibra() {
        Display d = (Display) DisplayAccess.get().currentDisplay();
        if (d != null) {
            d.vibrate(0);
        }
    }
}
