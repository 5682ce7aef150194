package com.mivo.ams;

/** A suite's class placed in the application manager's package. */
public class Intruder {
    public String toString() {
        return "inside the manager's package";
    }
}
