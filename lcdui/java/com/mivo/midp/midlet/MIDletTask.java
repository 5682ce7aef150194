package com.mivo.midp.midlet;

/** A MIDlet's task in the scheduler: the state changes the MIDlet itself asks for. */
public interface MIDletTask {
    /** The task ends at once; destroyApp is not called. */
    void notifyDestroyed();

    /** The task asks to be paused. */
    void notifyPaused();

    /** The task asks to be started again. */
    void resumeRequest();
}
