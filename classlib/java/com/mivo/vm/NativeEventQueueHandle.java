package com.mivo.vm;

/**
 * The bridge between the run-time core's event classes and the layers above them. The
 * user-interface library installs one handle when it creates its first display; the application
 * manager's subclass answers the upcalls the dispatcher and the event loops make (the task-switch
 * key, screen modes, media events, manager requests, the screen refresh and target failures).
 */
public abstract class NativeEventQueueHandle {
    private static NativeEventQueueHandle installed;

    EventDispatcherHolder holder;

    /** Installs the handle: its init, then it becomes the instance. */
    public static void install(NativeEventQueueHandle handle) {
        handle.init();
        installed = handle;
    }

    /** The installed handle, or null before install. */
    public static NativeEventQueueHandle getInstance() {
        return installed;
    }

    /** The end of a suite run: the dispatcher stops, then media. */
    public static void stopAll(NativeEventQueueHandle handle) {
        handle.stopDispatcher();
        handle.shutdownMedia();
    }

    protected void init() {
        holder = EventDispatcherHolder.instance();
    }

    public EventDispatcher getDispatcher() {
        return holder.getDispatcher(this);
    }

    public void startDispatcher() {
        getDispatcher().start();
    }

    public void stopDispatcher() {
        getDispatcher().stop();
    }

    /** The device's key code of an internal game-action code (107: the task-switch key). */
    protected abstract int keyCodeOfGameAction(int gameAction);

    /** The release of the task-switch key. */
    protected abstract void handleSwitchEvent();

    /** Screen modes 0-3 (rotation by 0, 90, 180, 270 degrees). */
    protected abstract void setScreenMode(int mode);

    protected abstract void dispatchMediaEvent(int source, int eventCode, int value);

    protected abstract void shutdownMedia();

    /**
     * The host's system events for the application manager: 0 the switch screen, 1 to the
     * background, 2 back to the foreground; 3 the front end ends the session; 4 a back key no
     * screen took.
     */
    protected abstract void managerRequest(int request);

    /** The foreground display refreshes the whole screen; NullPointerException without one. */
    protected abstract void refreshForeground();

    /** A throwable out of a display's target. */
    protected abstract void notifyError(Throwable t);
}
