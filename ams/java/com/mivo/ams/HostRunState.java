package com.mivo.ams;

import com.mivo.util.Log;
import com.mivo.vm.NativeSignal;
import com.mivo.vm.VmStartup;

/**
 * Follows the run state the host asks for: paused while its main window is deactivated, running
 * again when it comes back, stopped on its exit request. A thread of the manager waits on the
 * host's run-state event and hands each new state to the scheduler, which pauses or resumes the
 * MIDlets and confirms the state to the host; a stop ends the session as the front end's end of
 * the session does.
 */
final class HostRunState implements Runnable {
    private HostRunState() {
    }

    /** Starts following the host (once per VM life, with the manager's event threads). */
    static void start() {
        new Thread(new HostRunState()).start();
    }

    /** The run state the host asks for now. */
    static int wanted() {
        return VmStartup.hostState();
    }

    public void run() {
        Object event = VmStartup.getHostEvent();
        int followed = -1;
        for (;;) {
            NativeSignal.await(event, 0);
            // The host writes its requested state before it signals: the word is read after the
            // wake-up, so a state that changed twice meanwhile is followed once, in its last form.
            int state = wanted();
            if (state == followed) {
                continue;
            }
            followed = state;
            try {
                follow(state);
            } catch (RuntimeException e) {
                // The state the host asked for was not reached; the host's own time-out ends a
                // life that does not stop, so this is for the developer's log only.
                Log.line("mivo: run state " + state + " not followed: " + e);
            }
        }
    }

    private static void follow(int state) {
        if (state == Scheduler.MODE_STOPPED) {
            AmsEventHandle.endSession();
        } else if (Scheduler.isVmRunning()) {
            Scheduler.setRequestedMode(state, 1);
        }
    }
}
