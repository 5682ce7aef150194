package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.util.UnsyncVector;
import java.io.IOException;
import java.util.Vector;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;

/**
 * The manager's folder screens: the name box of a new folder, the rename box, and the folder
 * chooser of a move and of an installation (the install thread waits in chooseFolder until the
 * user has chosen). Every change is saved into the suite database at once.
 */
final class FolderScreens implements CommandListener {
    /** Longest name a folder or entry takes. */
    static final int MAX_NAME = 64;
    private static final int FROM_LIST = 0;
    private static final int FROM_MOVE = 1;
    private static final int FROM_INSTALL = 2;

    private final Manager manager;
    final Command createCommand = AmsCommands.of(277, 276, Command.OK, 10);
    final Command saveNameCommand = AmsCommands.of(219, 1, Command.OK, 10);
    final Command chooseCommand = AmsCommands.of(227, 9, Command.OK, 1);

    private TextBox nameBox;
    private SelectorNode newFolderParent;
    private int nameBoxFrom;
    private TextBox renameBox;
    private SelectorNode renamed;
    private List chooser;
    private int chooserFor;
    private UnsyncVector folderChoices;
    private SelectorNode moving;
    private Displayable savedScreen;
    /** The install chooser's answer; waiting is set while the install thread waits for it. */
    private SelectorNode chosenFolder;
    private boolean waiting;

    FolderScreens(Manager manager) {
        this.manager = manager;
    }

    /** A name as typed, with line breaks and tabs as blanks, trimmed. */
    static String cleanName(String text) {
        return text.replace('\r', ' ').replace('\n', ' ').replace('\t', ' ').trim();
    }

    /** Whether another child of parent than except is called name. */
    static boolean nameUsed(SelectorNode parent, String name, SelectorNode except) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (c != except && name.equals(c.displayName)) {
                return true;
            }
        }
        return false;
    }

    // ---------------------------------------------------------------- new folder

    /** The new-folder command of the list: a folder in the shown folder. */
    void askNewFolder() {
        askFolderName(manager.currentFolder, FROM_LIST);
    }

    private void askFolderName(SelectorNode parent, int from) {
        newFolderParent = parent;
        nameBoxFrom = from;
        nameBox = new TextBox(I18N.getString(TextIds.NEW_FOLDER_TITLE), I18N.getString(TextIds.NEW_FOLDER_NAME),
                MAX_NAME, TextField.ANY);
        nameBox.addCommand(manager.cancelCommand);
        nameBox.addCommand(createCommand);
        nameBox.setCommandListener(this);
        manager.display.setCurrent(nameBox);
    }

    private void createFolder() {
        String name = cleanName(nameBox.getString());
        SelectorNode parent = newFolderParent;
        if (name.length() == 0) {
            manager.showMessage(I18N.getString(TextIds.ENTER_NAME), false, nameBox);
            return;
        }
        if (nameUsed(parent, name, null)) {
            manager.showMessage(I18N.getString(TextIds.NAME_IN_USE, name), false, nameBox);
            return;
        }
        SelectorNode folder = new SelectorNode(SelectorNode.FOLDER, name);
        SelectorStream.appendChild(folder, parent);
        if (!save(folder, nameBox)) {
            SelectorStream.unlink(folder);
            return;
        }
        afterNameBox(folder);
    }

    /** Back to where the name box came from, with the new folder (or null) selected. */
    private void afterNameBox(SelectorNode folder) {
        nameBox = null;
        if (nameBoxFrom == FROM_LIST) {
            manager.showFolder(manager.currentFolder);
            manager.select(manager.rowOf(folder));
            manager.showList();
        } else {
            showChooser(folder);
        }
    }

    // ---------------------------------------------------------------- rename

    /** The rename command on a row: a MIDlet row renames its suite. */
    void askNewName(SelectorNode node) {
        if (node.isMidlet()) {
            node = node.parent;
        }
        if (node.isFolder() && !node.modifiable) {
            manager.showMessage(I18N.getString(TextIds.FOLDER_NOT_RENAMABLE), false, null);
            return;
        }
        renamed = node;
        renameBox = new TextBox(I18N.getString(TextIds.RENAME_TITLE), Manager.nameOf(node), MAX_NAME, TextField.ANY);
        renameBox.addCommand(manager.cancelCommand);
        renameBox.addCommand(saveNameCommand);
        renameBox.setCommandListener(this);
        manager.display.setCurrent(renameBox);
    }

    private void applyRename() {
        String name = cleanName(renameBox.getString());
        SelectorNode node = renamed;
        if (name.length() == 0) {
            manager.showMessage(I18N.getString(TextIds.ENTER_NEW_NAME), false, renameBox);
            return;
        }
        if (node.parent != null && nameUsed(node.parent, name, node)) {
            manager.showMessage(I18N.getString(TextIds.NAME_IN_USE, name), false, renameBox);
            return;
        }
        String old = node.displayName;
        node.displayName = name;
        if (!save(node, renameBox)) {
            node.displayName = old;
            return;
        }
        renameBox = null;
        manager.showFolder(manager.currentFolder);
        manager.select(manager.rowOf(node));
        manager.showList();
    }

    // ---------------------------------------------------------------- choosers

    /** The move command on a row: a MIDlet row moves its suite. */
    void askMoveTarget(SelectorNode node) {
        if (node.isMidlet()) {
            node = node.parent;
        }
        if (node.isFolder() && !node.modifiable) {
            manager.showMessage(I18N.getString(TextIds.FOLDER_NOT_MOVABLE), false, null);
            return;
        }
        moving = node;
        chooserFor = FROM_MOVE;
        savedScreen = manager.display.getCurrent();
        showChooser(null);
    }

    /**
     * The folder an installation goes into: shows the chooser and waits until the user chose
     * (the folder) or cancelled (null). Called on the install thread, never the event thread.
     */
    SelectorNode chooseFolder() {
        synchronized (this) {
            chosenFolder = null;
            waiting = true;
            moving = null;
            chooserFor = FROM_INSTALL;
            savedScreen = manager.display.getCurrent();
        }
        showChooser(null);
        synchronized (this) {
            try {
                while (waiting) {
                    wait();
                }
            } catch (InterruptedException e) {
                waiting = false;
            }
            return chosenFolder;
        }
    }

    private synchronized void chosen(SelectorNode folder) {
        chosenFolder = folder;
        waiting = false;
        notifyAll();
    }

    /**
     * The chooser of the folders whose content may change, the root first; a moved folder can go
     * neither where it is nor into itself or a folder below it.
     */
    private void showChooser(SelectorNode select) {
        List l = new List(I18N.getString(TextIds.CHOOSE_FOLDER), List.IMPLICIT);
        UnsyncVector choices = new UnsyncVector(10, 0);
        Vector folders = SelectorStream.listFolders(null);
        for (int i = 0; i < folders.size(); i++) {
            SelectorNode f = (SelectorNode) folders.elementAt(i);
            if (!f.modifiableContent || (moving != null && moving.isFolder() && (f == moving.parent || isWithin(f, moving)))) {
                continue;
            }
            choices.addElement(f);
            l.append(chooserText(f), chooserIcon(f));
        }
        folderChoices = choices;
        if (choices.size() > 0) {
            l.addCommand(chooseCommand);
        }
        l.addCommand(manager.newFolderCommand);
        l.addCommand(manager.cancelCommand);
        l.setCommandListener(this);
        chooser = l;
        int row = select == null ? 0 : choices.indexOf(select);
        if (row >= 0 && row < l.size()) {
            l.setSelectedIndex(row, true);
        }
        manager.display.setCurrent(l);
    }

    /** Whether f is folder or one of the folders below it. */
    private static boolean isWithin(SelectorNode f, SelectorNode folder) {
        for (SelectorNode n = f; n != null; n = n.parent) {
            if (n == folder) {
                return true;
            }
        }
        return false;
    }

    private static int depth(SelectorNode f) {
        int d = 0;
        for (SelectorNode n = f.parent; n != null; n = n.parent) {
            d++;
        }
        return d;
    }

    private static String chooserText(SelectorNode f) {
        int d = depth(f);
        String name = Manager.nameOf(f);
        return d == 0 ? name : (d == 1 ? Manager.MIDLET_INDENT : "\u0007\u0020") + name;
    }

    private Image chooserIcon(SelectorNode f) {
        return manager.image(depth(f) >= 3 ? "_folder_8_2.png" : "_folder_8.png");
    }

    private SelectorNode chooserSelection() {
        int i = chooser.getSelectedIndex();
        return i >= 0 && i < folderChoices.size() ? (SelectorNode) folderChoices.elementAt(i) : null;
    }

    private void choose() {
        SelectorNode target = chooserSelection();
        if (target == null) {
            return;
        }
        if (chooserFor == FROM_INSTALL) {
            manager.display.setCurrent(savedScreen != null ? savedScreen : manager.list);
            chosen(target);
            return;
        }
        SelectorNode node = moving;
        if (nameUsed(target, node.displayName, node)) {
            manager.showMessage(I18N.getString(TextIds.NAME_IN_USE, node.displayName), false, chooser);
            return;
        }
        String error = moveEntry(node, target);
        if (error != null) {
            manager.showMessage(error, false, null);
            return;
        }
        moving = null;
        manager.showFolder(target);
        manager.select(manager.rowOf(node));
        manager.showList();
    }

    /** Moves a suite or folder under another folder and saves; null, or the text of the failure. */
    static String moveEntry(SelectorNode node, SelectorNode target) {
        SelectorNode from = node.parent;
        if (from == target) {
            return null;
        }
        SelectorStream.unlink(node);
        SelectorStream.appendChild(node, target);
        try {
            SelectorStream.save(target);
            if (SelectorNode.getRoot(target) != SelectorNode.getRoot(from)) {
                SelectorStream.save(from);
            }
            return null;
        } catch (IOException e) {
            SelectorStream.unlink(node);
            SelectorStream.appendChild(node, from);
            return I18N.getString(TextIds.UNEXPECTED_ERROR, e.toString());
        }
    }

    /** Saves the database; false (with the failure shown in front of back) when it could not. */
    private boolean save(SelectorNode node, Displayable back) {
        try {
            SelectorStream.save(node);
            return true;
        } catch (IOException e) {
            manager.showMessage(I18N.getString(TextIds.UNEXPECTED_ERROR, e.toString()), false, back);
            return false;
        }
    }

    // ---------------------------------------------------------------- commands

    public void commandAction(Command c, Displayable d) {
        if (d == nameBox) {
            if (c == createCommand) {
                createFolder();
            } else {
                afterNameBox(null);
            }
        } else if (d == renameBox) {
            if (c == saveNameCommand) {
                applyRename();
            } else {
                renameBox = null;
                manager.showList();
            }
        } else if (d == chooser) {
            if (c == chooseCommand || c == List.SELECT_COMMAND) {
                choose();
            } else if (c == manager.newFolderCommand) {
                SelectorNode in = chooserSelection();
                askFolderName(in != null ? in : SelectorStream.getFirstRoot(), chooserFor);
            } else if (chooserFor == FROM_INSTALL) {
                manager.showList();
                chosen(null);
            } else {
                moving = null;
                manager.showList();
            }
        }
    }
}
