package javax.microedition.lcdui;

import com.mivo.vm.Cancellable;
import com.mivo.vm.EventLoopTask;

/**
 * What backlight flashes and vibration need of the world: the device natives, the time and the
 * timers that run their tasks. The bridge's DisplayDeviceControl uses the host's natives and its
 * event loop; a test hands in its own clock and timers to record the timeline.
 */
interface DeviceControlHost {
    boolean isSupported(int kind);

    /** Non-zero when done. */
    int setState(int kind, boolean on);

    /** Non-zero when done. */
    int setTimed(int kind, int millis);

    /** Milliseconds, as System.currentTimeMillis. */
    long now();

    /** Runs the task after delay ms (every delay ms when periodic); a cancel calls its cancelled(). */
    Cancellable schedule(EventLoopTask task, int delay, boolean periodic);
}
