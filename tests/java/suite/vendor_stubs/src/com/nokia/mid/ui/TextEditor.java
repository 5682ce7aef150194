package com.nokia.mid.ui;

/** A class of the vendor's package that the system lacks: the suite's own stub is the one used. */
public class TextEditor {
    public static TextEditor createTextEditor(int maxSize) {
        TextEditor t = new TextEditor();
        t.maxSize = maxSize;
        return t;
    }

    private int maxSize;

    public int getMaxSize() {
        return maxSize;
    }
}
