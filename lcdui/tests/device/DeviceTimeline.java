package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DeviceControlNatives;
import com.mivo.vm.Cancellable;
import com.mivo.vm.EventLoopTask;

/**
 * The backlight and vibrator timeline of DisplayDeviceControl on a clock of the test's own: each
 * device call is printed with the time it happened at, and time moves only when the test says,
 * running the timers that fall due on the way in order.
 */
public class DeviceTimeline implements DeviceControlHost {
    private final boolean timedBacklight;
    private long now;
    private Timer[] timers = new Timer[0];

    DeviceTimeline(boolean timedBacklight) {
        this.timedBacklight = timedBacklight;
    }

    static final class Timer implements Cancellable {
        final EventLoopTask task;
        final int period;
        final boolean periodic;
        long due;
        boolean done;

        Timer(EventLoopTask task, long due, int period, boolean periodic) {
            this.task = task;
            this.due = due;
            this.period = period;
            this.periodic = periodic;
        }

        public void cancel() {
            if (!done) {
                done = true;
                task.cancelled();
            }
        }
    }

    private void log(String what) {
        System.out.println("  " + now + " " + what);
    }

    public boolean isSupported(int kind) {
        return kind != 15 || timedBacklight;
    }

    public int setState(int kind, boolean on) {
        log((kind == 6 ? "light " : kind == 1 ? "vibrator " : "kind " + kind + " ") + (on ? "on" : "off"));
        return 1;
    }

    public int setTimed(int kind, int millis) {
        log("timed " + kind + " " + millis);
        return 1;
    }

    public long now() {
        return now;
    }

    public Cancellable schedule(EventLoopTask task, int delay, boolean periodic) {
        Timer t = new Timer(task, now + delay, delay, periodic);
        Timer[] more = new Timer[timers.length + 1];
        System.arraycopy(timers, 0, more, 0, timers.length);
        more[timers.length] = t;
        timers = more;
        return t;
    }

    /** Moves the clock to `until`, running every timer due by then at its own time. */
    void advanceTo(long until) {
        for (;;) {
            Timer next = null;
            for (int i = 0; i < timers.length; i++) {
                Timer t = timers[i];
                if (!t.done && t.due <= until && (next == null || t.due < next.due)) {
                    next = t;
                }
            }
            if (next == null) {
                break;
            }
            now = next.due;
            if (next.periodic) {
                next.due += next.period;
            } else {
                next.done = true;
            }
            next.task.run();
        }
        now = until;
    }

    private static void step(DeviceTimeline clock, long at, String what) {
        clock.advanceTo(at);
        System.out.println(what);
    }

    /** The keys of the device identity's property, and its value on a device without one. */
    static void deviceIdentity() {
        String[] keys = {"imei", "ImEi", "phone.imei", "x.IMEI", ".imei", "ximei", "imeix", "phone.imei2", "ime", null};
        String r = "";
        for (int i = 0; i < keys.length; i++) {
            r += DeviceControlNatives.isImeiKey(keys[i]) ? "1" : "0";
        }
        System.out.println("imei keys: " + r);
        DeviceControlNatives.newLock();
        System.out.println("imei property without the device's identity: " + System.getProperty("phone.imei") + " "
                + DeviceControlNatives.getImeiProperty("imei"));
    }

    public static void main(String[] args) {
        DeviceTimeline clock = new DeviceTimeline(false);
        DisplayDeviceControl dc = new DisplayDeviceControl(clock);

        System.out.println("flash(50): blinks until 200 ms have passed, then the light stays on");
        System.out.println("  returns " + dc.flashBacklight(50));
        step(clock, 1000, "flash(500), and at 250 ms flash(300): the first is cancelled (light on), a new deadline");
        System.out.println("  returns " + dc.flashBacklight(500));
        clock.advanceTo(1250);
        System.out.println("  returns " + dc.flashBacklight(300));
        step(clock, 2000, "flash(0) with no flash running: the light is set to its restore state");
        dc.stopFlash();
        step(clock, 2500, "flash(1000), stopped at 150 ms");
        dc.flashBacklight(1000);
        clock.advanceTo(2650);
        dc.stopFlash();
        step(clock, 4000, "vibrate(300): on, off by the stop task");
        System.out.println("  returns " + dc.vibrate(300));
        step(clock, 5000, "vibrate(500), vibrate(0) at 100 ms: off at once, nothing at 500 ms");
        dc.vibrate(500);
        clock.advanceTo(5100);
        dc.cancelVibration();
        step(clock, 6000, "vibrate(400), and vibrate(200) at 100 ms: the new stop task replaces the old");
        dc.vibrate(400);
        clock.advanceTo(6100);
        dc.vibrate(200);
        step(clock, 7000, "a device with the timed backlight: flash(50) hands the light to the host");
        DeviceTimeline timed = new DeviceTimeline(true);
        new DisplayDeviceControl(timed).flashBacklight(50);
        timed.advanceTo(1000);
        deviceIdentity();
        System.out.println("done");
    }
}
