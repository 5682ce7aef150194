package com.mivo.midp.lcdui;

import com.mivo.vm.PropertyProvider;
import com.mivo.vm.VmRuntime;

/**
 * The gateway to the host's device controls: the class lock is held around every native call.
 * Kinds: 1 vibrator, 6 backlight, 14 device identity, 15 timed backlight.
 */
public final class DeviceControlNatives {
    public static final int VIBRATOR = 1;
    public static final int BACKLIGHT = 6;
    public static final int IMEI = 14;
    public static final int TIMED_BACKLIGHT = 15;

    private DeviceControlNatives() {
    }

    /** True when the device has the control. */
    public static synchronized boolean isSupported(int kind) {
        return supported(kind) != 0;
    }

    /** Switches the device on or off; non-zero when done. Other kinds: IllegalArgumentException. */
    public static synchronized int setState(int kind, boolean on) {
        return setStateNative(kind, on ? 1 : 0);
    }

    /** A timed request; non-zero when done. Other kinds: IllegalArgumentException. */
    public static synchronized int setTimed(int kind, int millis) {
        return setTimedNative(kind, millis);
    }

    /** The device's value of the kind; no kind has one on this device (IllegalArgumentException). */
    public static synchronized Object getValue(int kind) {
        throw new IllegalArgumentException();
    }

    /**
     * The system property of the device identity: for a key that names it (isImeiKey) on a
     * device that has one, its value; otherwise null.
     */
    public static String getImeiProperty(String key) {
        if (!isImeiKey(key) || !isSupported(IMEI)) {
            return null;
        }
        return String.valueOf(getValue(IMEI));
    }

    /** "imei" itself, or a longer key ending in ".imei"; case is ignored. */
    public static boolean isImeiKey(String key) {
        if (key == null) {
            return false;
        }
        int n = key.length();
        return n == 4 ? key.equalsIgnoreCase("imei") : n > 5 && key.regionMatches(true, n - 5, ".imei", 0, 5);
    }

    /**
     * Installs a new device-state object, through which System.getProperty asks the device for
     * the properties it answers (the identity), and answers the one it replaced.
     */
    public static Object newLock() {
        return VmRuntime.swapDeviceState(new DeviceProperties());
    }

    /** The device-state object: it keeps nothing and answers through getImeiProperty. */
    static final class DeviceProperties implements PropertyProvider {
        public String getDeviceProperty(String key) {
            return getImeiProperty(key);
        }
    }

    private static native int supported(int kind);

    private static native int setStateNative(int kind, int on);

    private static native int setTimedNative(int kind, int millis);
}
