package java.lang;

import com.mivo.vm.Monitor;
import com.mivo.vm.VmRuntime;
import com.mivo.vm.VmThread;

/**
 * The root class. Its virtual slots are 0 hashCode, 1 equals and 2 toString, in the order these
 * three are declared; the other methods are final and take no slot.
 */
public class Object {
    /** Longest time-out in milliseconds whose microsecond count still fits a long. */
    private static final long MAX_WAIT_MILLIS = Long.MAX_VALUE / 1000;

    public Object() {
    }

    public int hashCode() {
        return VmRuntime.identityHashCode(this);
    }

    public boolean equals(Object obj) {
        return this == obj;
    }

    public String toString() {
        return getClass().getName() + "@" + Integer.toHexString(hashCode());
    }

    /** The class found through the object's type record. */
    public final native Class getClass();

    public final void notify() {
        Monitor m = ownedMonitor();
        if (m != null) {
            Monitor.notify(m);
        }
    }

    public final void notifyAll() {
        Monitor m = ownedMonitor();
        if (m != null) {
            Monitor.notifyAll(m);
        }
    }

    /** The inflated monitor of an object the caller owns; null (no waiter) when never inflated. */
    private Monitor ownedMonitor() {
        if (!VmRuntime.holdsLock(this)) {
            throw new IllegalMonitorStateException();
        }
        return VmRuntime.inflateLock(this, false);
    }

    public final void wait() throws InterruptedException {
        waitMicros(0, 0);
    }

    public final void wait(long timeout) throws InterruptedException {
        if (timeout < 0) {
            throw new IllegalArgumentException();
        }
        waitMicros(timeout, 0);
    }

    public final void wait(long timeout, int nanos) throws InterruptedException {
        if (timeout < 0 || nanos < 0 || nanos >= 1000000) {
            throw new IllegalArgumentException();
        }
        waitMicros(timeout, nanos);
    }

    private void waitMicros(long millis, int nanos) throws InterruptedException {
        if (!VmRuntime.holdsLock(this)) {
            throw new IllegalMonitorStateException();
        }
        if (millis > MAX_WAIT_MILLIS) {
            millis = MAX_WAIT_MILLIS;
            nanos = 0;
        }
        long micros = millis * 1000 + nanos / 1000;
        if (micros == 0 && nanos > 0) {
            // 0 means "no limit" to the monitor: a wait of less than a microsecond must not
            // turn into one without end.
            micros = 1;
        }
        Monitor m = VmRuntime.inflateLock(this, true);
        Monitor.wait(m, micros, true);
        if (VmThread.interrupted()) {
            throw new InterruptedException();
        }
    }
}
