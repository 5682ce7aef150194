package com.mivo.ams;

import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEventQueueHandle;

/**
 * The application manager's end of the host's event queue: the dispatcher and listener threads
 * start with the first schedule, the end key reaches the scheduler, the front end's exit request
 * stops the running suite (its MIDlets are destroyed, so their record stores are written) and the
 * host's wake timer repaints the foreground Display.
 */
final class AmsEventHandle extends NativeEventQueueHandle {
    /** The front end asks the VM to end (its window was closed, the script ended). */
    private static final int REQUEST_EXIT = 2;
    /** The game action FIRE's key code. */
    private static final int GAME_ACTION_FIRE = 107;
    private static final int KEY_SELECT = -11;

    private static AmsEventHandle started;

    private AmsEventHandle() {
    }

    /** Installs the handle and starts the event threads once per VM life. */
    static synchronized void start() {
        if (started != null) {
            return;
        }
        started = new AmsEventHandle();
        NativeEventQueueHandle.install(started);
        EventListenerRegistry.getInstance().startThread();
        started.startDispatcher();
    }

    protected int keyCodeOfGameAction(int gameAction) {
        return gameAction == GAME_ACTION_FIRE ? KEY_SELECT : 0;
    }

    protected void handleSwitchEvent() {
        Scheduler.handleSwitchEvent();
    }

    protected void setScreenMode(int mode) {
        Scheduler.setScreenMode(mode);
    }

    protected void dispatchMediaEvent(int source, int eventCode, int value) {
    }

    protected void shutdownMedia() {
    }

    protected void managerRequest(int request) {
        if (request != REQUEST_EXIT) {
            return;
        }
        if (Scheduler.isVmStopping()) {
            // The schedule is ending (its exit splash may still show): its next command stands,
            // and the manager's main thread ends the VM. Only a suite that runs once is still
            // removed; anything else would start again with nobody left to end it.
            CommandState command = Main.getCommandState();
            if (command.nextCommand != CommandState.REMOVE) {
                command.nextCommand = CommandState.NONE;
            }
            return;
        }
        Main.getCommandState().nextCommand = CommandState.NONE;
        if (Scheduler.isVmRunning()) {
            Scheduler.setRequestedMode(Scheduler.MODE_STOPPED, 0);
        } else {
            Main.shutdown();
        }
    }

    protected void refreshForeground() {
        DisplayAccess.get().flushForeground();
    }

    protected void notifyError(Throwable t) {
        System.err.println("Display work failed: " + t);
        t.printStackTrace();
    }
}
