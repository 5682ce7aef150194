package com.mivo.ams;

import java.io.IOException;

/**
 * The action of the splash's hidden key sequence: turns the suite database's test-runner flag on
 * and saves the database, so that the manager offers its test runner. Acts once; a flag already
 * set is left alone.
 */
final class SettingsSaver implements Runnable {
    private boolean done;

    public synchronized void run() {
        if (done) {
            return;
        }
        done = true;
        if (SelectorStream.isTckRunnerEnabled()) {
            return;
        }
        SelectorStream.setTckRunnerEnabled(true);
        try {
            SelectorStream.save(SelectorStream.getFirstRoot());
        } catch (IOException e) {
            System.out.println("SettingsSaver: cannot save the suite database: " + e);
        }
    }
}
