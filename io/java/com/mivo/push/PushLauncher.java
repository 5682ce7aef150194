package com.mivo.push;

/**
 * What the push registry needs of the application manager: which installed suite runs (and
 * whether a class is one of its MIDlets), and starting a suite's MIDlet when its connection or
 * alarm fires. The manager installs one (PushService.setLauncher).
 */
public interface PushLauncher {
    /**
     * The id (storage name) of the running installed suite when midlet is one of its MIDlets, or
     * when midlet is null; null when no installed suite runs or the class is not its MIDlet.
     */
    String suiteIdForMidlet(String midlet);

    /**
     * Starts the suite's MIDlet for the entry (asking the user first where the suite's push
     * permission says so): true when it was started, false when it was refused or cannot start.
     */
    boolean launch(PushEntry entry);
}
