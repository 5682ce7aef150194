package com.mivo.ams;

/** Marks the application manager's own MIDlets (the manager, the test runner). */
public interface SystemMidlet {
}
