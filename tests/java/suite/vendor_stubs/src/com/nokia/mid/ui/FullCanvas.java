package com.nokia.mid.ui;

import javax.microedition.lcdui.Canvas;

/** The stub a suite built against the vendor API ships for phones without it: the system's class stands. */
public abstract class FullCanvas extends Canvas {
    public static final int KEY_SOFTKEY1 = -6;

    protected FullCanvas() {
    }
}
