package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DeviceControlNatives;
import com.mivo.vm.Cancellable;
import com.mivo.vm.EventLoop;
import com.mivo.vm.EventLoopTask;

/**
 * Backlight flashes and vibration of one peer bridge. A flash switches the light on and blinks it
 * every 100 ms until its deadline (at least 200 ms ahead), unless the host times the backlight
 * itself; a vibration runs until its one-shot stop task. A new request replaces the running one.
 * The Display calls in under lcduiLock; the tasks run on the bridge's event loop (or on the
 * timers of the DeviceControlHost a test gives).
 */
final class DisplayDeviceControl {
    static final int BLINK_PERIOD = 100;
    static final int MIN_FLASH = 200;

    private final DeviceControlHost host;
    final boolean backlightSupported;
    final boolean timedBacklightSupported;
    final boolean vibratorSupported;
    boolean restoreBacklight;
    Cancellable flashHandle;
    Cancellable vibrationHandle;

    DisplayDeviceControl(EventLoop eventLoop) {
        this(new NativeHost(eventLoop));
    }

    DisplayDeviceControl(DeviceControlHost host) {
        this.host = host;
        backlightSupported = host.isSupported(DeviceControlNatives.BACKLIGHT);
        timedBacklightSupported = host.isSupported(DeviceControlNatives.TIMED_BACKLIGHT);
        vibratorSupported = host.isSupported(DeviceControlNatives.VIBRATOR);
    }

    boolean flashBacklight(int duration) {
        try {
            restoreBacklight = true;
            if (host.setState(DeviceControlNatives.BACKLIGHT, true) == 0) {
                return false;
            }
            if (timedBacklightSupported) {
                return host.setTimed(DeviceControlNatives.TIMED_BACKLIGHT, duration) != 0;
            }
            BacklightBlinkTask task = new BacklightBlinkTask(this, host.now() + Math.max(duration, MIN_FLASH));
            if (flashHandle != null) {
                flashHandle.cancel();
            }
            flashHandle = host.schedule(task, BLINK_PERIOD, true);
            return true;
        } catch (RuntimeException e) {
            host.setState(DeviceControlNatives.BACKLIGHT, restoreBacklight);
            return false;
        }
    }

    void stopFlash() {
        if (flashHandle == null) {
            host.setState(DeviceControlNatives.BACKLIGHT, restoreBacklight);
        } else {
            Cancellable h = flashHandle;
            flashHandle = null;
            h.cancel();
        }
    }

    boolean vibrate(int duration) {
        try {
            if (host.setTimed(DeviceControlNatives.VIBRATOR, duration) == 0) {
                return false;
            }
            cancelVibration();
            host.setState(DeviceControlNatives.VIBRATOR, true);
            vibrationHandle = host.schedule(new VibrationStopTask(this), duration, false);
            return true;
        } catch (RuntimeException e) {
            host.setState(DeviceControlNatives.VIBRATOR, false);
            return false;
        }
    }

    void cancelVibration() {
        if (vibrationHandle != null) {
            vibrationHandle.cancel();
        }
    }

    /** Toggles the light every period until the deadline; a cancel restores the light. */
    static final class BacklightBlinkTask implements EventLoopTask {
        final long deadline;
        boolean phase;
        final DisplayDeviceControl owner;

        BacklightBlinkTask(DisplayDeviceControl owner, long deadline) {
            this.owner = owner;
            this.deadline = deadline;
        }

        public void run() {
            if (owner.host.now() >= deadline) {
                owner.stopFlash();
            } else {
                owner.host.setState(DeviceControlNatives.BACKLIGHT, phase);
                phase = !phase;
            }
        }

        public void cancelled() {
            owner.host.setState(DeviceControlNatives.BACKLIGHT, owner.restoreBacklight);
        }
    }

    /** Switches the vibrator off when it runs or is cancelled. */
    static final class VibrationStopTask implements EventLoopTask {
        final DisplayDeviceControl owner;

        VibrationStopTask(DisplayDeviceControl owner) {
            this.owner = owner;
        }

        public void run() {
            stop();
        }

        public void cancelled() {
            stop();
        }

        private void stop() {
            owner.host.setState(DeviceControlNatives.VIBRATOR, false);
            owner.vibrationHandle = null;
        }
    }

    /** The host's device natives, the wall clock and the bridge's event loop. */
    static final class NativeHost implements DeviceControlHost {
        private final EventLoop eventLoop;

        NativeHost(EventLoop eventLoop) {
            if (eventLoop == null) {
                throw new NullPointerException();
            }
            this.eventLoop = eventLoop;
        }

        public boolean isSupported(int kind) {
            return DeviceControlNatives.isSupported(kind);
        }

        public int setState(int kind, boolean on) {
            return DeviceControlNatives.setState(kind, on);
        }

        public int setTimed(int kind, int millis) {
            return DeviceControlNatives.setTimed(kind, millis);
        }

        public long now() {
            return System.currentTimeMillis();
        }

        public Cancellable schedule(EventLoopTask task, int delay, boolean periodic) {
            return eventLoop.scheduleTimer(task, delay, periodic);
        }
    }
}
