package com.mivo.midp.lcdui;

/** Told when the native list highlights another element (-1: none). */
public interface ListFocusListener {
    void focusChanged(int index);
}
