package com.mivo.ams;

/**
 * What the installer asks of the security policy about a suite's permissions in its protection
 * domain. The policy registers its factory (setFactory); until it does, the stand-in below
 * allows everything in a trusted domain and asks the user for every permission elsewhere.
 */
public abstract class SuitePermissionState {
    /** Answers of markRequested. */
    public static final int DENIED = -1;
    public static final int ASK = 0;
    public static final int ALLOWED = 1;

    /** Makes the permission state of a domain (the policy's). */
    public interface Factory {
        SuitePermissionState create(String domain);
    }

    private static Factory factory;

    public static synchronized void setFactory(Factory f) {
        factory = f;
    }

    public static synchronized SuitePermissionState forDomain(String domain) {
        if (factory != null) {
            return factory.create(domain);
        }
        return new Default(SelectorStream.domainCode(domain) > 0);
    }

    /** DENIED: the domain does not allow it; ASK: the user must agree; else allowed. */
    public abstract int markRequested(String permission);

    /** The permission markers, one character each, as stored with the suite. */
    public abstract String levels();

    /** For a signed suite: levels with what was not requested taken away. */
    public abstract String restrictToRequested();

    /** The name the user sees for a permission. */
    public abstract String displayName(String permission);

    /** SecurityException when the suite's level denies the permission outright (asking is no denial). */
    public void check(String permission) {
    }

    private static final class Default extends SuitePermissionState {
        private final boolean trusted;

        Default(boolean trusted) {
            this.trusted = trusted;
        }

        public int markRequested(String permission) {
            return trusted ? ALLOWED : ASK;
        }

        public String levels() {
            return "";
        }

        public String restrictToRequested() {
            return "";
        }

        public String displayName(String permission) {
            return permission;
        }
    }
}
