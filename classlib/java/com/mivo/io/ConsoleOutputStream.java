package com.mivo.io;

import com.mivo.vm.VmRuntime;
import java.io.OutputStream;
import java.io.PrintStream;

/**
 * The platform log behind System.out and System.err: the host collects the bytes into lines
 * after the prefix "[JAVA]" and prints a line at a line feed or when it is full.
 *
 * Its static initialiser runs at start-up after System's and points both System.out and
 * System.err at one PrintStream over the console.
 */
public class ConsoleOutputStream extends OutputStream {
    static {
        PrintStream console = new PrintStream(new ConsoleOutputStream());
        VmRuntime.setStdout(console);
        VmRuntime.setStderr(console);
    }

    public void write(int b) {
        // A byte, as OutputStream's contract says: the low eight bits (write(byte[]) hands on
        // negative values for bytes from 0x80 up), which the console takes as a Latin-1 character.
        consoleWrite(b & 0xFF);
    }

    /**
     * A line of the system's own (the application manager's listings) on the console with every
     * character as it is: System.out's bytes carry Latin-1 alone, so a suite named in Greek or
     * Chinese would print as '?'. Holds System.out's lock, so the line never splits another's.
     */
    public static void printLine(String line) {
        synchronized (System.out) {
            System.out.flush();
            for (int i = 0; i < line.length(); i++) {
                consoleWrite(line.charAt(i));
            }
            consoleWrite('\n');
        }
    }

    /** Hands one character to the host's console line. */
    private static native void consoleWrite(int c);
}
