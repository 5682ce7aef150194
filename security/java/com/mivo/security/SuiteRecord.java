package com.mivo.security;

/**
 * Where a suite's permission markers are kept: the application manager's record of an installed
 * suite. SuitePermissions hands it both marker strings after every change the user makes.
 */
public interface SuiteRecord {
    /** Stores the 23 permission markers and the 7 group markers and saves the record. */
    void storeMarkers(String permissionMarkers, String groupMarkers);
}
