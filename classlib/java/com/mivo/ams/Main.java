package com.mivo.ams;

/**
 * Stands in for the application manager until there is one: says so and ends the VM life with a
 * status that does not restart it.
 */
public final class Main {
    /** Ends the VM without a restart (1, 2 and 5 restart it). */
    private static final int STATUS_END = 3;

    private Main() {
    }

    public static void main(String[] args) {
        System.out.println("mivo: this build has no application manager yet; it cannot run MIDlet suites.");
        System.exit(STATUS_END);
    }
}
