package com.mivo.net;

import com.mivo.security.PermissionCheck;

/**
 * The running suite as the connections see it: whether it is signed, and the permission check,
 * both answered by the security policy's PermissionCheck. Tests of this package may mark the
 * suite signed.
 */
public final class SuiteAccess {
    static boolean signedForTest;

    private SuiteAccess() {
    }

    /** Whether the scheduled suite is signed (false when none is scheduled). */
    public static boolean isSigned() {
        return signedForTest || PermissionCheck.isSigned();
    }

    /** Checks the permission for the resource; returns normally when granted, else SecurityException. */
    public static void checkPermission(String permission, String resource) {
        PermissionCheck.checkPermissionForResource(permission, resource);
    }
}
