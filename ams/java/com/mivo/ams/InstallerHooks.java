package com.mivo.ams;

import java.io.IOException;
import java.util.Vector;

import com.mivo.push.PushService;
import com.mivo.security.SecurityPolicy;
import com.mivo.security.SuitePermissions;

/**
 * Binds the installer to the security policy and the push registry: a suite's permission state
 * is the policy's SuitePermissions of its domain, and its "MIDlet-Push-" entries are registered
 * with the push registry (pending until the install commits them). Installed once, when the
 * application manager starts.
 */
final class InstallerHooks {
    private InstallerHooks() {
    }

    static void install() {
        SuitePermissionState.setFactory(new SuitePermissionState.Factory() {
            public SuitePermissionState create(String domain) {
                return new PolicyState(new SuitePermissions(domain, null, null));
            }
        });
        InstallSecurity.setPushHook(new Push());
    }

    /** The policy's permission state of a suite being installed. */
    static final class PolicyState extends SuitePermissionState {
        private final SuitePermissions permissions;

        PolicyState(SuitePermissions permissions) {
            this.permissions = permissions;
        }

        public int markRequested(String permission) {
            return permissions.markRequested(permission);
        }

        /** The permission markers as the suite's record keeps them. */
        public String levels() {
            return permissions.permissionMarkerString();
        }

        public String restrictToRequested() {
            return permissions.restrictToRequested();
        }

        public String displayName(String permission) {
            return SecurityPolicy.getPermissionDisplayName(permission);
        }

        public void check(String permission) {
            SecurityPolicy.checkLevel(permissions.getPermissionLevel(permission));
        }
    }

    private static final class Push implements InstallSecurity.PushHook {
        public void registerConnection(String connection, String midletClass, String filter, String storageName,
                                       boolean trusted) throws IOException {
            PushService.registerConnection(connection, filter, midletClass, storageName, trusted ? 1 : 0, false);
        }

        public void markSuiteEntries(String storageName, int mode) {
            PushService.markSuiteEntries(storageName, mode == 1);
        }

        public void commitSuiteEntries(String storageName, int mode) {
            PushService.commitSuiteEntries(storageName, mode == 1);
        }

        public Vector suitesWithEntries() {
            String[] ids = PushService.listSuiteIds();
            Vector v = new Vector(ids.length);
            for (int i = 0; i < ids.length; i++) {
                if (!v.contains(ids[i])) {
                    v.addElement(ids[i]);
                }
            }
            return v;
        }

        public String permissionFor(String connection) {
            return SecurityPolicy.permissionNameForUrl(connection);
        }
    }
}
