package com.mivo.ams;

import javax.microedition.lcdui.Command;

/**
 * The manager's command table for the native soft keys: while a screen of the manager is shown
 * (it carries a command of priority 666666), its menu is laid out from this table in a fixed
 * arrangement, each command found by its label and priority. Placements: 1 the first sub-menu,
 * 2 the second, 3 the left soft key only, 0 the menu after the sub-menus.
 */
final class MenuTable {
    private MenuTable() {
    }

    /**
     * Publishes the table: commands[i] with placements[i] and a separator after it when
     * separators[i] is set; the first group1 entries form the first group, the next group2 the
     * second. Nothing more is sent once the native side answers that entry 0 is already there.
     */
    static void publish(Command[] commands, int[] placements, boolean[] separators, int group1, int group2) {
        if (setMenuCommandCount(commands.length, group1, group2) == 0) {
            return;
        }
        for (int i = 0; i < commands.length; i++) {
            Command c = commands[i];
            int stored = setMenuCommand(i, c.getLabel(), c.getPriority(), placements[i], separators[i] ? 1 : 0);
            if (stored == 0 && i == 0) {
                return;
            }
        }
    }

    private static native int setMenuCommandCount(int count, int group1, int group2);

    private static native int setMenuCommand(int index, String label, int priority, int placement, int separator);
}
