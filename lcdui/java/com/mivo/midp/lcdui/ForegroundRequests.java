package com.mivo.midp.lcdui;

/**
 * Who decides when a Display asks for the screen (setCurrent) or gives it up (setCurrent(null)):
 * the application manager's scheduler installs itself through DisplayAccess.
 */
public interface ForegroundRequests {
    void foregroundRequested(Object display, boolean wantsForeground);
}
