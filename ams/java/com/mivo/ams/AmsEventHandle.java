package com.mivo.ams;

import com.mivo.media.MediaManager;
import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEventQueueHandle;

/**
 * The application manager's end of the host's event queue: the dispatcher and listener threads
 * start with the first schedule, the end key and the host's system events reach the scheduler,
 * the front end's end of the session stops the running suite (its MIDlets are destroyed, so
 * their record stores are written) and the host's wake timer repaints the foreground Display.
 */
final class AmsEventHandle extends NativeEventQueueHandle {
    private static final int REQUEST_SWITCH = 0;
    private static final int REQUEST_BACKGROUND = 1;
    private static final int REQUEST_FOREGROUND = 2;
    /** The front end asks the VM to end (its window was closed, the script ended). */
    private static final int REQUEST_END_SESSION = 3;
    /** A back key that no item or BACK command of the shown screen took. */
    private static final int REQUEST_BACK_KEY = 4;
    /** The game action FIRE's key code. */
    private static final int GAME_ACTION_FIRE = 107;
    private static final int KEY_SELECT = -11;

    private static AmsEventHandle started;

    /** Made by start (the life-cycle test makes one of its own to call an upcall). */
    AmsEventHandle() {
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
        AmsRequests.open();
        HostRunState.start();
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
        MediaManager.dispatchEvent(source, eventCode, value);
    }

    protected void shutdownMedia() {
        endMedia();
    }

    /**
     * The suite's MIDlets have ended: every player they left stops now (a MIDI player spooled to
     * a file takes the file with it), not when the VM life ends after the exit splash.
     */
    static void endMedia() {
        MediaManager.shutdown();
    }

    /** A new schedule: players may attach again (an earlier schedule of the life ended them). */
    static void startMedia() {
        MediaManager.start();
    }

    /**
     * The host's system events 0x39, 0x1039 and 0x2039 (request 0, 1, 2) go to the scheduler;
     * 0x3039 (request 3) is the front end's end of the session.
     */
    protected void managerRequest(int request) {
        switch (request) {
        case REQUEST_SWITCH:
            Scheduler.requestManagerForeground();
            break;
        case REQUEST_BACKGROUND:
            Scheduler.requestBackground();
            break;
        case REQUEST_FOREGROUND:
            Scheduler.requestForeground();
            break;
        case REQUEST_END_SESSION:
            endSession();
            break;
        case REQUEST_BACK_KEY:
            Scheduler.handleBackKey();
            break;
        default:
            break;
        }
    }

    /** The front end ends the session, or the host asks to exit: the suite is destroyed, the VM ends. */
    static void endSession() {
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
        DisplayListeners.notifySecond(t);
        com.mivo.util.Log.line("Display work failed: " + t);
        com.mivo.util.Log.trace(t);
    }
}
