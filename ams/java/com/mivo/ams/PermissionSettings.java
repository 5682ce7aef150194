package com.mivo.ams;

import com.mivo.security.PromptChoices;
import com.mivo.security.SecurityPolicy;
import com.mivo.security.SuitePermissions;
import com.mivo.security.SuiteRecord;

/**
 * The permission settings of an installed suite as a settings screen shows and edits them: one
 * row per function group with its name, the mode it has now and the modes it may take. Changes
 * apply to this suite state at once; save writes the markers they leave into the suite's record
 * (only the lasting answers leave one: "yes, always" and "no, never"; the others fall back to the
 * domain's default at the next start).
 *
 *     PermissionSettings s = new PermissionSettings(suiteNode);
 *     for (int g = 0; g < s.groupCount(); g++) { s.groupName(g); s.currentMode(g); s.allowedModes(g); }
 *     String warning = s.clashWarning(group, mode);  // show it first when not null; on "yes",
 *     int other = s.clashingGroup(group, mode);       // offer this group's modes as well
 *     s.setMode(group, mode);
 *     s.save();
 */
public final class PermissionSettings {
    private final SelectorNode suite;
    private final SuitePermissions permissions;
    private final Pending pending = new Pending();

    public PermissionSettings(SelectorNode suite) {
        this.suite = suite;
        permissions = new SuitePermissions(suite.domain, suite.permissions, suite.foregroundPermissions);
    }

    public int groupCount() {
        return SecurityPolicy.groupCount();
    }

    /** The group's name as the user sees it. */
    public String groupName(int group) {
        return SecurityPolicy.getGroupName(group);
    }

    /** The group's mode now, 0..5 (SecurityPolicy.MODE_...). */
    public int currentMode(int group) {
        return permissions.getGroupLevel(group) & SecurityPolicy.MODE_MASK;
    }

    /** The modes the group may take, in the order a question offers them ("yes" side first). */
    public int[] allowedModes(int group) {
        int[] rows = PromptChoices.rows(permissions.getGroupLevel(group), PromptChoices.FIRST_YES, PromptChoices.LAST_NO);
        int[] modes = new int[rows.length];
        for (int i = 0; i < rows.length; i++) {
            modes[i] = PromptChoices.modeOf(rows[i]);
        }
        return modes;
    }

    /** The name of a mode as the user sees it. */
    public static String modeName(int mode) {
        return SecurityPolicy.getModeName(mode);
    }

    /**
     * The warning to show before giving the group the mode, when that mode would allow it
     * together with a group it must not be allowed with unseen; null when there is none. It ends
     * with the offer to change the first such group as well (clashingGroup).
     */
    public String clashWarning(int group, int mode) {
        StringBuffer text = new StringBuffer();
        int other = clashingGroup(permissions.checkExclusiveForMode(group, mode, text));
        if (other < 0) {
            return null;
        }
        return text.append(com.mivo.i18n.I18N.getString(com.mivo.i18n.TextIds.CHANGE_AS_WELL_QUESTION,
                SecurityPolicy.getGroupName(other))).toString();
    }

    /** The first group the mode would clash with, or -1. */
    public int clashingGroup(int group, int mode) {
        return clashingGroup(permissions.checkExclusiveForMode(group, mode, new StringBuffer()));
    }

    // The lowest group among the clash bits (0..29) of a mask that carries a warning (bit 30 or 31).
    private static int clashingGroup(long mask) {
        if ((mask & 0xC0000000L) == 0) {
            return -1;
        }
        for (int g = 0; g < 30; g++) {
            if ((mask & (1L << g)) != 0) {
                return g;
            }
        }
        return -1;
    }

    /** Gives the group the mode (one the group allows; others are ignored). */
    public void setMode(int group, int mode) {
        int[] allowed = allowedModes(group);
        for (int i = 0; i < allowed.length; i++) {
            if (allowed[i] == mode) {
                permissions.setGroupLevel(group, mode, pending);
                return;
            }
        }
    }

    /** Whether a change waits to be saved. */
    public boolean isChanged() {
        return pending.permissionMarkers != null;
    }

    /** Writes the markers of the changes into the suite's record and saves the suite database. */
    public void save() {
        if (isChanged()) {
            new NodeMarkers(suite).storeMarkers(pending.permissionMarkers, pending.groupMarkers);
            pending.permissionMarkers = null;
            pending.groupMarkers = null;
        }
    }

    /** Keeps the markers of the last change until save. */
    private static final class Pending implements SuiteRecord {
        String permissionMarkers;
        String groupMarkers;

        public void storeMarkers(String permissionMarkers, String groupMarkers) {
            this.permissionMarkers = permissionMarkers;
            this.groupMarkers = groupMarkers;
        }
    }
}
