package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import java.io.IOException;
import java.util.Vector;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;

/**
 * Removing suites and folders from the manager's list: a confirmation that names what goes
 * (and what cannot), then the removal. A folder whose content may not change keeps its content;
 * a folder goes only once it is empty.
 */
final class DeleteScreens implements CommandListener {
    private final Manager manager;
    final Command confirmDeleteCommand = AmsCommands.of(239, 22, Command.OK, 10);
    final Command confirmDeleteAllCommand = AmsCommands.of(259, 256, Command.SCREEN, 10);
    private Alert question;

    DeleteScreens(Manager manager) {
        this.manager = manager;
    }

    /** The delete command on a row: a MIDlet row stands for its suite. */
    void askDelete(SelectorNode node) {
        if (node.isMidlet()) {
            node = node.parent;
        }
        if (node.isFolder()) {
            if (!node.removable) {
                manager.showMessage(I18N.getString(TextIds.FOLDER_NOT_REMOVABLE), false, null);
                return;
            }
            manager.pendingNode = node;
            confirmFolderDelete(node, confirmDeleteCommand);
            return;
        }
        if (!node.removable) {
            manager.showMessage(I18N.getString(TextIds.SUITE_NOT_REMOVABLE), false, null);
            return;
        }
        manager.pendingNode = node;
        try {
            confirmDelete(node);
        } catch (RuntimeException e) {
            manager.showAlert(manager.errorAlert(e, node.displayName));
        }
    }

    /** The delete-all command: the content of the shown folder. */
    void askDeleteAll() {
        manager.pendingNode = manager.currentFolder;
        confirmFolderDelete(manager.currentFolder, confirmDeleteAllCommand);
    }

    private void confirmDelete(SelectorNode suite) {
        StringBuffer text = new StringBuffer(I18N.getString(TextIds.DELETE_SUITE_QUESTION,
                Manager.nameOf(suite))).append("\n\n");
        String confirm = deleteConfirmation(suite);
        if (confirm != null) {
            text.append(confirm).append("\n\n");
        }
        if (suite.childCount > 1) {
            text.append(I18N.getString(TextIds.SUITE_CONTAINS));
            for (SelectorNode m = suite.firstChild; m != null; m = m.nextSibling) {
                text.append("  ").append(m.displayName).append('\n');
            }
            text.append('\n');
        }
        text.append(I18N.getString(TextIds.DATA_LOST_QUESTION));
        ask(I18N.getString(TextIds.DELETE_TITLE), text.toString(), confirmDeleteCommand);
    }

    private void confirmFolderDelete(SelectorNode folder, Command confirm) {
        int id = hasSubfolder(folder) ? 253 : confirm == confirmDeleteCommand ? 409 : 255;
        StringBuffer text = new StringBuffer(I18N.getString(id, Manager.nameOf(folder))).append('\n');
        StringBuffer kept = new StringBuffer();
        for (SelectorNode c = folder.firstChild; c != null; c = c.nextSibling) {
            if (c.isSuite() && !c.removable) {
                kept.append(c.displayName).append('\n');
            }
        }
        if (kept.length() > 0) {
            text.append(I18N.getString(TextIds.NOT_REMOVABLE_ENTRIES)).append('\n').append(kept);
        }
        text.append(I18N.getString(TextIds.DATA_LOST_QUESTION)).append('\n');
        Vector suites = new Vector();
        collectRemovable(folder, suites);
        for (int i = 0; i < suites.size(); i++) {
            SelectorNode s = (SelectorNode) suites.elementAt(i);
            text.append('\n').append(s.displayName);
            String c = deleteConfirmation(s);
            if (c != null) {
                text.append('\n').append(c).append("\n\n");
            }
        }
        ask(I18N.getString(TextIds.DELETE_FOLDER_TITLE), text.toString(), confirm);
    }

    private void ask(String title, String text, Command confirm) {
        Alert a = new Alert(title, text, null, AlertType.CONFIRMATION);
        a.setTimeout(Alert.FOREVER);
        a.addCommand(manager.cancelCommand);
        a.addCommand(confirm);
        a.setCommandListener(this);
        question = a;
        manager.display.setCurrent(a, manager.list);
    }

    private static boolean hasSubfolder(SelectorNode folder) {
        for (SelectorNode c = folder.firstChild; c != null; c = c.nextSibling) {
            if (c.isFolder()) {
                return true;
            }
        }
        return false;
    }

    /** The suites below a folder that a removal takes (removable, in folders whose content may change). */
    private static void collectRemovable(SelectorNode folder, Vector out) {
        for (SelectorNode c = folder.firstChild; c != null; c = c.nextSibling) {
            if (c.isSuite() && c.removable && folder.modifiableContent) {
                out.addElement(c);
            } else if (c.isFolder()) {
                collectRemovable(c, out);
            }
        }
    }

    private static String deleteConfirmation(SelectorNode suite) {
        JadProperties a = SuiteCommit.installedAttributes(suite);
        return a == null ? null : a.get("MIDlet-Delete-Confirm");
    }

    public void commandAction(Command c, Displayable d) {
        SelectorNode node = manager.pendingNode;
        manager.pendingNode = null;
        question = null;
        if ((c == confirmDeleteCommand || c == confirmDeleteAllCommand) && node != null) {
            performDelete(node);
        } else {
            manager.showList();
        }
    }

    /** Removes a suite or a folder (a folder's removable content first), saves and shows the list. */
    void performDelete(SelectorNode node) {
        SelectorNode shown = manager.currentFolder;
        int row = manager.rowOf(node);
        SelectorNode rebuild = shown;
        try {
            if (node.isFolder() && (node.parent == null || node == shown)) {
                emptyFolder(node);
            } else if (node.isFolder()) {
                SelectorNode parent = node.parent;
                if (emptyFolder(node)) {
                    SelectorStream.unlink(node);
                }
                rebuild = parent;
            } else {
                SuiteCommit.removeSuite(node.storageName);
            }
            SelectorStream.save(rebuild);
        } catch (IOException e) {
            manager.showAlert(manager.errorAlert(e, node.displayName));
            return;
        }
        manager.showFolder(rebuild);
        if (rebuild == shown && row - 1 > 0) {
            manager.select(row - 1);
        }
        manager.showList();
    }

    /** Removes what may go below a folder; true when nothing is left in it. */
    static boolean emptyFolder(SelectorNode folder) throws IOException {
        if (!folder.modifiableContent) {
            return folder.firstChild == null;
        }
        boolean all = true;
        SelectorNode c = folder.firstChild;
        while (c != null) {
            SelectorNode next = c.nextSibling;
            if (c.isFolder() && c.removable) {
                if (emptyFolder(c)) {
                    SelectorStream.unlink(c);
                } else {
                    all = false;
                }
            } else if (c.isSuite() && c.removable) {
                SuiteCommit.removeSuite(c.storageName);
            } else {
                all = false;
            }
            c = next;
        }
        return all;
    }
}
