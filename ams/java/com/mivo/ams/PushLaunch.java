package com.mivo.ams;

import com.mivo.push.PushEntry;
import com.mivo.push.PushLauncher;
import com.mivo.security.SecurityPolicy;
import com.mivo.security.SuitePermissions;

/**
 * The application manager's side of the push registry: which installed suite runs, and the start
 * of a pushed MIDlet. A start ends the running schedule and hands the MIDlet to the next VM life
 * as its run command (the connection the push came on stays open across the restart).
 */
final class PushLaunch implements PushLauncher {
    public String suiteIdForMidlet(String midlet) {
        MIDletSuite suite;
        synchronized (Scheduler.amsLock) {
            suite = Scheduler.currentSuite;
        }
        if (!(suite instanceof InstalledSuite)) {
            return null;
        }
        SelectorNode node = ((InstalledSuite) suite).node;
        if (midlet != null && SelectorStream.findChild(node, midlet) == null) {
            return null;
        }
        return node.storageName;
    }

    public boolean launch(PushEntry entry) {
        SelectorNode suite = SelectorStream.findSuite(entry.getSuiteId());
        if (suite == null || SelectorStream.findChild(suite, entry.getMIDlet()) == null) {
            System.out.println("push: " + entry.getMIDlet() + " of " + entry.getSuiteId() + " is not installed");
            return false;
        }
        SuitePermissions permissions = new SuitePermissions(suite.domain, suite.permissions, suite.foregroundPermissions);
        try {
            if (SecurityPolicy.checkLevel(permissions.getPermissionLevel(SecurityPolicy.PUSH_REGISTRY)) != 1) {
                // Starting by itself needs the user's consent, and no question can be asked here.
                System.out.println("push: " + entry.getMIDlet() + " may not start without the user's consent");
                return false;
            }
        } catch (SecurityException e) {
            return false;
        }
        System.out.println("push: starting " + entry.getMIDlet() + " of " + entry.getSuiteId() + " for " + entry.getConnection());
        synchronized (Scheduler.amsLock) {
            CommandState command = Main.getCommandState();
            command.commandType = CommandState.RUN;
            command.nextCommand = CommandState.RUN;
            command.storageName = suite.storageName;
            command.midletClassName = entry.getMIDlet();
            command.midletName = null;
            command.midletNumber = 0;
            Scheduler.destroyAll();
            Scheduler.amsLock.notifyAll();
        }
        return true;
    }
}
