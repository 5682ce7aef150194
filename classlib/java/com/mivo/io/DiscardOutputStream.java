package com.mivo.io;

import java.io.OutputStream;
import java.io.PrintStream;

/** A stream that drops everything; System.out and System.err use it until the console is up. */
public class DiscardOutputStream extends OutputStream {
    private static PrintStream shared;

    public void write(int b) {
    }

    /** The one PrintStream over a discarding stream, made on first use. */
    public static PrintStream sharedPrintStream() {
        if (shared == null) {
            shared = new PrintStream(new DiscardOutputStream());
        }
        return shared;
    }
}
