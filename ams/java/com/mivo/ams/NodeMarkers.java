package com.mivo.ams;

import java.io.IOException;

import com.mivo.security.SuiteRecord;

/**
 * The permission markers of an installed suite's record: SuitePermissions hands both strings
 * here after a change the user made, and they are saved with the suite database at once.
 */
final class NodeMarkers implements SuiteRecord {
    private final SelectorNode node;

    NodeMarkers(SelectorNode node) {
        this.node = node;
    }

    public void storeMarkers(String permissionMarkers, String groupMarkers) {
        node.permissions = permissionMarkers;
        node.foregroundPermissions = groupMarkers;
        try {
            SelectorStream.save(node);
        } catch (IOException e) {
            System.out.println("Cannot save the permissions of " + node.storageName + ": " + e.getMessage());
        }
    }
}
