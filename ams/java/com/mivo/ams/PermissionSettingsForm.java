package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.security.SecurityPolicy;
import com.mivo.security.SuitePermissions;
import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;

/**
 * How each function group of an installed suite is granted: always, never or by asking, each
 * group offering only what its level allows. A change that clashes with another group's setting
 * is refused or accepted with a warning (the policy's exclusive groups). Nothing is written until
 * save, which stores the suite's new markers in its database record.
 */
final class PermissionSettingsForm implements CommandListener, ItemStateListener {
    private static final char ALLOWED = 'A';
    private static final char NEVER = 'N';
    private static final char ASK = 'D';

    private final Manager manager;
    private final SelectorNode suite;
    private final Command saveCommand = AmsCommands.of(219, 1, Command.SCREEN, 1);
    /** Element 0 the heading switch, element g + 1 the popup of group g (null when shown as text). */
    private final ChoiceGroup[] choiceGroups;
    private final char[] levelLetters;
    private final SuitePermissions permissions;
    private final int[] selectedIndex;
    private final StringBuffer message = new StringBuffer(16);
    private Form form;
    private boolean changed;
    private boolean showModes;

    private PermissionSettingsForm(Manager manager, SelectorNode suite) {
        this.manager = manager;
        this.suite = suite;
        int groups = SecurityPolicy.groupCount();
        permissions = new SuitePermissions(suite.domain, suite.permissions, suite.foregroundPermissions);
        permissions.ensurePolicy();
        levelLetters = new char[groups];
        for (int g = 0; g < groups; g++) {
            levelLetters[g] = permissions.getGroupMarker(g);
        }
        choiceGroups = new ChoiceGroup[groups + 1];
        selectedIndex = new int[groups];
    }

    /** The permissions command on a suite's row. */
    static void show(Manager manager, SelectorNode suite) {
        if (suite.isSuite()) {
            new PermissionSettingsForm(manager, suite).build();
        }
    }

    /** The offers of a level word, in the order allowed, ask, never. */
    static int[] offers(int level) {
        int[] texts = new int[3];
        int n = 0;
        if ((level & SecurityPolicy.ALLOW_A) != 0) {
            texts[n++] = 160;
        }
        if ((level & 0x78) != 0) {
            texts[n++] = 159;
        }
        if ((level & SecurityPolicy.ALLOW_N) != 0) {
            texts[n++] = 158;
        }
        int[] out = new int[n];
        System.arraycopy(texts, 0, out, 0, n);
        return out;
    }

    private static int textOfLetter(char letter) {
        return letter == ALLOWED ? 160 : letter == NEVER ? 158 : 159;
    }

    private void build() {
        Form f = new Form(I18N.getString(TextIds.PERMISSIONS));
        ChoiceGroup heading = new ChoiceGroup(null, ChoiceGroup.MULTIPLE);
        heading.append(I18N.getString(TextIds.INTERACTION_MODES_OF, Manager.nameOf(suite)), null);
        heading.setSelectedIndex(0, showModes);
        choiceGroups[0] = heading;
        f.append(heading);
        int groups = SecurityPolicy.groupCount();
        for (int mode = 0; mode <= 5; mode++) {
            boolean first = true;
            for (int g = 0; g < groups; g++) {
                if (SecurityPolicy.getGroupMode(g) != mode) {
                    continue;
                }
                if (showModes && first) {
                    f.append(SecurityPolicy.getModeName(mode) + "\n");
                }
                first = false;
                appendGroup(f, g);
            }
        }
        if (changed) {
            f.addCommand(saveCommand);
        }
        f.addCommand(manager.cancelCommand);
        f.setItemStateListener(this);
        f.setCommandListener(this);
        form = f;
        manager.display.setCurrent(f);
    }

    private void appendGroup(Form f, int g) {
        String name = SecurityPolicy.getGroupName(g);
        char letter = levelLetters[g];
        choiceGroups[g + 1] = null;
        if (letter == 'X' || letter == 'M') {
            f.append(name + " - " + I18N.getString(letter == 'X' ? TextIds.NOT_ALLOWED : TextIds.ALLOWED) + "\n");
            return;
        }
        int[] offered = offers(permissions.getGroupLevel(g));
        boolean asks = false;
        for (int i = 0; i < offered.length; i++) {
            asks |= offered[i] == 159;
        }
        if (offered.length < 2 && !asks) {
            String only = offered.length == 0 ? "" : I18N.getString(offered[0]);
            f.append(name + " - " + only + "\n");
            return;
        }
        ChoiceGroup popup = new ChoiceGroup(name, ChoiceGroup.POPUP);
        int want = textOfLetter(letter);
        int selected = 0;
        for (int i = 0; i < offered.length; i++) {
            popup.append(I18N.getString(offered[i]), null);
            if (offered[i] == want) {
                selected = i;
            }
        }
        popup.setSelectedIndex(selected, true);
        selectedIndex[g] = selected;
        choiceGroups[g + 1] = popup;
        f.append(popup);
    }

    public void itemStateChanged(Item item) {
        if (item == choiceGroups[0]) {
            showModes = choiceGroups[0].isSelected(0);
            build();
            return;
        }
        for (int g = 0; g + 1 < choiceGroups.length; g++) {
            ChoiceGroup popup = choiceGroups[g + 1];
            if (popup == item) {
                changeGroup(g, popup);
                return;
            }
        }
    }

    private void changeGroup(int g, ChoiceGroup popup) {
        if (!changed) {
            changed = true;
            form.addCommand(saveCommand);
        }
        int i = popup.getSelectedIndex();
        String chosen = popup.getString(i);
        char letter = chosen.equals(I18N.getString(TextIds.NOT_ALLOWED)) ? NEVER
                : chosen.equals(I18N.getString(TextIds.ALLOWED)) ? ALLOWED : ASK;
        message.setLength(0);
        long answer = permissions.checkExclusiveGroups(g, letter, levelLetters, message) & 0xC0000000L;
        if (answer == 0x80000000L) {
            popup.setSelectedIndex(selectedIndex[g], true);
            alert(49, AlertType.ERROR);
            return;
        }
        if (answer == 0xC0000000L) {
            return;
        }
        levelLetters[g] = letter;
        selectedIndex[g] = i;
        if (answer == 0x40000000L) {
            alert(48, AlertType.WARNING);
        }
    }

    private void alert(int title, AlertType type) {
        Alert a = new Alert(I18N.getString(title), message.toString(), null, type);
        a.setTimeout(Alert.FOREVER);
        manager.display.setCurrent(a, form);
    }

    public void commandAction(Command c, Displayable d) {
        if (c == saveCommand) {
            applyChanges();
        }
        manager.showList();
    }

    /** Save: every group whose letter changed takes it, and the suite's record is saved. */
    private void applyChanges() {
        boolean any = false;
        for (int g = 0; g < levelLetters.length; g++) {
            if (levelLetters[g] != permissions.getGroupMarker(g)) {
                permissions.setGroupMarker(g, levelLetters[g]);
                any = true;
            }
        }
        if (!any) {
            return;
        }
        String oldPermissions = suite.permissions;
        String oldGroups = suite.foregroundPermissions;
        suite.permissions = permissions.permissionMarkerString();
        suite.foregroundPermissions = permissions.groupMarkerString();
        try {
            SelectorStream.save(suite);
        } catch (IOException e) {
            suite.permissions = oldPermissions;
            suite.foregroundPermissions = oldGroups;
            manager.showAlert(manager.errorAlert(e, suite.displayName));
        }
    }
}
