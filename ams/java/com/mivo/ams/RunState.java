package com.mivo.ams;

/**
 * The host's run-state protocol as the scheduler sees it: the state the host asks for (0
 * stopped, 1 paused, 3 running), requests of the VM and confirmations to the host. The host of
 * this build always runs the VM in the foreground and grants every request.
 */
final class RunState {
    /** The run state the host asks for. */
    private static int hostState = Scheduler.MODE_FOREGROUND;
    /** The highest run state the host allows. */
    private static int allowed = Scheduler.MODE_FOREGROUND;
    /** The state last confirmed to the host. */
    private static int confirmed = Scheduler.MODE_PAUSED;

    private RunState() {
    }

    static synchronized int hostState() {
        return hostState;
    }

    /** 1: already in that state; 2: above what the host allows; 0: asked (recorded). */
    static synchronized int requestState(int mode, int pending) {
        if (mode == confirmed) {
            return 1;
        }
        if (mode > allowed) {
            return 2;
        }
        return 0;
    }

    static synchronized void setState(int mode, int pending) {
        confirmed = mode;
    }

    /** The host asks the VM to stop (0) or to run again. */
    static synchronized void setHostState(int state) {
        hostState = state;
    }
}
