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
        MIDletSuite suite = Scheduler.getCurrentSuite();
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
        boolean forSession;
        try {
            forSession = mayStart(suite, entry);
        } catch (SecurityException e) {
            System.out.println("push: " + entry.getMIDlet() + " of " + entry.getSuiteId() + " may not start by itself");
            return false;
        }
        System.out.println("push: starting " + entry.getMIDlet() + " of " + entry.getSuiteId() + " for " + entry.getConnection());
        Scheduler.launchNext(suite.storageName, entry.getMIDlet(), forSession);
        return true;
    }

    /**
     * Whether the suite may start by itself for the entry: its push permission allows it, or the
     * user, asked where the level says so, lets it. True when the answer holds for the session the
     * start begins; SecurityException when it may not start. An answer that stays ('A', 'N') is
     * saved with the suite's record.
     */
    private static boolean mayStart(SelectorNode suite, PushEntry entry) {
        SuitePermissions permissions = new SuitePermissions(suite.domain, suite.permissions, suite.foregroundPermissions);
        int level = permissions.getPermissionLevel(SecurityPolicy.PUSH_REGISTRY);
        if (SecurityPolicy.checkLevel(level) == 1) {
            return false;
        }
        String question = SecurityPolicy.askUser(permissions, SecurityPolicy.PUSH_REGISTRY, suite.displayName,
                                                 entry.getConnection(), "");
        int answer = SuiteSecurity.ask(level, question, SecurityPolicy.APP_AUTO_INVOCATION);
        if (answer < 0) {
            throw new SecurityException("Operation not permitted");
        }
        permissions.setGroupLevel(SecurityPolicy.APP_AUTO_INVOCATION, answer, new NodeMarkers(suite));
        SecurityPolicy.checkLevel(SecurityPolicy.withMode(level, answer));
        return answer == SecurityPolicy.MODE_YES_SESSION;
    }
}
