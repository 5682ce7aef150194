package com.mivo.ams;

/**
 * The data side of the permission settings over a suite saved in the suite database: the rows a
 * settings screen shows, a clash warning, changes that stay across a reload of the database, a
 * mode the group does not allow, and that nothing is written without a change.
 */
public class PermissionSettingsTest {
    public static void main(String[] args) {
        try {
            SelectorStream.init();
            SelectorNode suite = new SelectorNode(SelectorNode.SUITE, "Net game");
            suite.realName = suite.displayName;
            suite.vendor = "Vendor";
            suite.storageName = SelectorStream.storageNameOf(1);
            suite.domain = "trusted";
            SelectorStream.appendChild(suite, SelectorStream.getFirstRoot());
            SelectorStream.save(suite);

            PermissionSettings s = new PermissionSettings(suite);
            rows(s);
            System.out.println("changed before any change: " + s.isChanged());
            s.setMode(4, 0);  // NetAccess "no, never"
            s.setMode(0, 5);  // automatic start "yes, always"
            System.out.println("NetAccess 'A' with automatic start 'A': " + s.clashWarning(4, 5));
            System.out.println("NetAccess 'S': " + s.clashWarning(4, 4));
            System.out.println("group to change as well: " + s.clashingGroup(4, 5) + ", for 'S' " + s.clashingGroup(4, 4));
            System.out.println("changed: " + s.isChanged());
            s.save();
            System.out.println("changed after save: " + s.isChanged());

            SelectorStream.init();
            SelectorNode back = SelectorStream.findSuite(suite.storageName);
            System.out.println("stored markers " + back.permissions + " / " + back.foregroundPermissions);
            PermissionSettings t = new PermissionSettings(back);
            System.out.println("after reload: automatic start " + t.currentMode(0) + ", NetAccess " + t.currentMode(4)
                + ", messaging " + t.currentMode(2));

            SelectorNode untrusted = new SelectorNode(SelectorNode.SUITE, "Plain");
            untrusted.domain = "untrusted";
            PermissionSettings u = new PermissionSettings(untrusted);
            u.setMode(4, 5);  // 'A' is not offered to an untrusted suite
            u.setMode(4, 3);  // "yes, this time" decides one question, it is no setting
            System.out.println("untrusted NetAccess " + u.currentMode(4) + ", changed " + u.isChanged());
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        System.exit(0);
    }

    static void rows(PermissionSettings s) {
        for (int g = 0; g < s.groupCount(); g++) {
            StringBuffer b = new StringBuffer();
            int[] modes = s.allowedModes(g);
            for (int i = 0; i < modes.length; i++) {
                b.append(i == 0 ? "" : ", ").append(PermissionSettings.modeName(modes[i]));
            }
            System.out.println(s.groupName(g) + ": " + PermissionSettings.modeName(s.currentMode(g)) + " [" + b + "]");
        }
    }
}
