package com.nokia.mid.ui;

/** A suite's class placed in a vendor API's package. */
public class Extra {
}
