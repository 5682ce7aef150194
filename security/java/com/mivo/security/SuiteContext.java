package com.mivo.security;

/**
 * The running suite as the permission checks need it. The application manager installs one
 * (PermissionCheck.setSuite) while it schedules a suite and removes it afterwards; this interface
 * keeps the security classes free of the manager and of the user interface.
 */
public interface SuiteContext {
    /** The suite's permission state; null for the manager's own suite, which is never checked. */
    SuitePermissions getPermissions();

    /** Whether the suite is signed (its descriptor carries a JAR signature that verified). */
    boolean isSigned();

    /** The suite's name as questions show it. */
    String getDisplayName();

    /** The suite's signer as questions show it, "" when none. */
    String getSigner();

    /**
     * Asks the user the question (a level that needs asking, the question text, the group it is
     * about) and waits for the answer: a mode 0..5, or -1 when no question can be shown.
     */
    int askUser(int level, String question, SuitePermissions permissions, int group);

    /** Records the user's answer as the group's new mode (and keeps it with an installed suite). */
    void setGroupLevel(int group, int mode);
}
