package com.mivo.security;

/**
 * The permission check every guarded operation calls before it acts (connections, push
 * registration, messaging, files, personal data):
 *
 *     PermissionCheck.checkPermission("javax.microedition.pim.ContactList.read");
 *     PermissionCheck.checkPermissionForResource("javax.microedition.io.Connector.file.read", url);
 *
 * Returns normally when the running suite may go ahead; throws SecurityException when it may
 * not. Where the suite's level asks the user, the question is shown on the suite's screen and the
 * call returns with the answer, whatever thread asks: a display's event thread (commandAction,
 * keyPressed) serves its display while it waits (AnswerWait). One question is up at a time.
 *
 * The running suite comes from the application manager (setSuite). A MIDlet that is not an
 * installed suite runs with the untrusted domain's levels; code that runs outside any suite
 * (the manager itself, plain programs) is not checked.
 */
public final class PermissionCheck {
    private static SuiteContext current;
    /**
     * The thread whose question is up and how deep it asks (a question asked again from inside
     * its own wait, by an event its thread serves meanwhile); guarded by turn's monitor.
     */
    private static Thread asker;
    private static int askerDepth;
    /** The turn to ask: a question at a time, so that the next asker sees the answer's level. */
    private static final AnswerWait turn = new AnswerWait() {
        protected boolean isOver() {
            Thread me = Thread.currentThread();
            if (asker != null && asker != me) {
                return false;
            }
            asker = me;
            askerDepth++;
            return true;
        }
    };

    private PermissionCheck() {
    }

    /** Makes suite the running one (null: none). */
    public static synchronized void setSuite(SuiteContext suite) {
        current = suite;
    }

    public static synchronized SuiteContext getSuite() {
        return current;
    }

    /** Whether the running suite is signed; false when none runs. */
    public static boolean isSigned() {
        SuiteContext suite = getSuite();
        return suite != null && suite.isSigned();
    }

    public static void checkPermission(String permission) {
        checkPermissionForResource(permission, "");
    }

    /** Checks the permission for the resource the question names; SecurityException when denied. */
    public static void checkPermissionForResource(String permission, String resource) {
        SuiteContext suite = getSuite();
        if (suite == null) {
            return;
        }
        SuitePermissions permissions = suite.getPermissions();
        if (permissions == null) {
            return;
        }
        int level = permissions.getPermissionLevel(permission);
        if (SecurityPolicy.checkLevel(level) == 1) {
            return;
        }
        ask(suite, permissions, level, permission, resource);
    }

    /**
     * MIDlet.checkPermission's answer: 1 allowed, -1 the user would be asked, 0 denied (also for
     * a name that is not a permission). Outside a suite everything is allowed.
     */
    public static int probe(String permission) {
        SuiteContext suite = getSuite();
        SuitePermissions permissions = suite == null ? null : suite.getPermissions();
        if (permissions == null) {
            return 1;
        }
        try {
            return SecurityPolicy.checkLevel(permissions.getPermissionLevel(permission)) == 1 ? 1 : -1;
        } catch (SecurityException e) {
            return 0;
        }
    }

    // Questions are asked one at a time: a second asker waits, then sees the first one's answer
    // when it changed the level.
    private static void ask(SuiteContext suite, SuitePermissions permissions, int level,
                            String permission, String resource) {
        turn.await();
        try {
            askLocked(suite, permissions, permission, resource);
        } finally {
            synchronized (turn) {
                if (--askerDepth == 0) {
                    asker = null;
                    turn.wakeAll();
                }
            }
        }
    }

    private static void askLocked(SuiteContext suite, SuitePermissions permissions, String permission,
                                  String resource) {
        int level = permissions.getPermissionLevel(permission);
        if (SecurityPolicy.checkLevel(level) == 1) {
            return;
        }
        int listed = FolderListing.answerFor(permission, resource);
        if (listed >= 0) {
            SecurityPolicy.checkLevel(listed);
            return;
        }
        String question = SecurityPolicy.askUser(permissions, permission, suite.getDisplayName(), resource,
                                                 suite.getSigner());
        int group = SecurityPolicy.groupOf(permission);
        int answer = suite.askUser(level, question, permissions, group);
        if (answer < 0 || answer > SecurityPolicy.MODE_YES_ALWAYS) {
            FolderListing.answered(permission, resource, -1);
            throw new SecurityException("Operation not permitted");
        }
        FolderListing.answered(permission, resource, answer);
        suite.setGroupLevel(group, answer);
        SecurityPolicy.checkLevel(answer);
    }
}
