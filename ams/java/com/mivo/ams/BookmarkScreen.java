package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextField;

/**
 * The manager's download bookmarks: named web addresses kept in "inst_loc.utf" (one writeUTF
 * string of "name=" NAME ", url=" ADDRESS lines), listed, opened (the suites the page links to
 * are discovered), added, edited, copied and deleted; every change rewrites the file.
 */
final class BookmarkScreen implements CommandListener {
    static final String FILE = "inst_loc.utf";
    private static final int MAX_CHARS = 1024;

    private final Manager manager;
    private final List list;
    private final Command newCommand = AmsCommands.of(230, 12, Command.SCREEN, 1);
    private final Command openCommand = AmsCommands.of(226, 8, Command.ITEM, 1);
    private final Command editCommand = AmsCommands.of(229, 11, Command.ITEM, 2);
    private final Command copyCommand = AmsCommands.of(245, 28, Command.ITEM, 3);
    private final Command deleteCommand = AmsCommands.of(239, 22, Command.ITEM, 4);
    private final Command confirmDeleteCommand = AmsCommands.of(239, 22, Command.OK, 4);
    private final Command backCommand = AmsCommands.of(222, 4, Command.CANCEL, 99);
    private final Command saveCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private String[] names = new String[5];
    private String[] addresses = new String[5];
    private int count;
    private Form editForm;
    private TextField nameField;
    private TextField addressField;
    /** The bookmark being edited, -1 for a new one. */
    private int editing;
    /** A name read from the file whose address comes next. */
    private String pendingName;

    BookmarkScreen(Manager manager) {
        this.manager = manager;
        list = new List(I18N.getString(TextIds.BROWSER_TITLE), List.IMPLICIT);
        list.setCommandListener(this);
        String path = FileUtil.absolutePath(FILE);
        if (!FileUtil.exists(path) && FileUtil.exists(path + ".wrt")) {
            // A save stopped between removing the old file and the rename: the new one is whole.
            try {
                FileUtil.renameOver(path + ".wrt", path);
            } catch (IOException e) {
                // read nothing; the next save writes the file again
            }
        }
        try {
            DataInputStream in = FileUtil.openDataInput(path);
            try {
                parse(in.readUTF());
            } finally {
                FileUtil.closeQuietly(in);
            }
        } catch (IOException e) {
            // a missing or damaged file: the bookmarks read so far
        }
    }

    void show() {
        list.deleteAll();
        for (int i = 0; i < count; i++) {
            list.append(names[i], null);
        }
        list.removeCommand(openCommand);
        list.removeCommand(editCommand);
        list.removeCommand(deleteCommand);
        list.removeCommand(copyCommand);
        if (count > 0) {
            list.addCommand(openCommand);
            list.addCommand(editCommand);
            list.addCommand(deleteCommand);
            list.addCommand(copyCommand);
        }
        list.addCommand(newCommand);
        list.addCommand(backCommand);
        manager.display.setCurrent(list);
    }

    /** Fields end at '\n' and ','; '\r' and 0x1A are skipped; "name=" and "url=" alternate. */
    private void parse(String text) throws IOException {
        StringBuffer field = new StringBuffer(128);
        for (int i = 0; i <= text.length(); i++) {
            char c = i < text.length() ? text.charAt(i) : '\n';
            if (c == '\r' || c == 0x1A) {
                continue;
            }
            if (c != '\n' && c != ',') {
                field.append(c);
                continue;
            }
            String f = field.toString().trim();
            field.setLength(0);
            if (f.length() == 0 && pendingName == null) {
                continue;
            }
            int eq = f.indexOf('=');
            if (eq < 0) {
                throw new IOException("no '=': " + f);
            }
            String tag = f.substring(0, eq).trim();
            String value = f.substring(eq + 1).trim();
            if (pendingName == null && tag.equals("name")) {
                pendingName = value;
            } else if (pendingName != null && tag.equals("url")) {
                add(pendingName, value);
                pendingName = null;
            } else {
                throw new IOException("illegal tag: " + f);
            }
        }
    }

    private void add(String name, String address) {
        if (count == names.length) {
            String[] n = new String[count + 4];
            String[] a = new String[count + 4];
            System.arraycopy(names, 0, n, 0, count);
            System.arraycopy(addresses, 0, a, 0, count);
            names = n;
            addresses = a;
        }
        names[count] = name;
        addresses[count] = address;
        count++;
    }

    /**
     * Writes every bookmark. A ',' or a line break would end the field when read back: in a name
     * it becomes a space, in an address it is escaped (%2C) or dropped.
     */
    private void save() {
        StringBuffer text = new StringBuffer();
        for (int i = 0; i < count; i++) {
            text.append("name=").append(clean(names[i], " ")).append(", url=").append(clean(addresses[i], "%2C"))
                .append('\n');
        }
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            new DataOutputStream(bytes).writeUTF(text.toString());
            // Written aside and renamed over the old file, so that a full disk or a stop half-way
            // keeps the bookmarks saved before.
            String path = FileUtil.absolutePath(FILE);
            SelectorStreamWriter.writeFile(path + ".wrt", path, bytes.toByteArray());
        } catch (IOException e) {
            manager.showMessage(I18N.getString(TextIds.UNEXPECTED_ERROR, FILE), false, list);
        }
    }

    private static String clean(String s, String comma) {
        StringBuffer b = new StringBuffer(s.length());
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == ',') {
                b.append(comma);
            } else if (c != '\n' && c != '\r' && c != 0x1A) {
                b.append(c);
            }
        }
        return b.toString().trim();
    }

    public void commandAction(Command c, Displayable d) {
        if (d == editForm) {
            if (c == saveCommand) {
                saveEdit();
            } else {
                show();
            }
            return;
        }
        if (c == backCommand) {
            if (d == list) {
                manager.showList();
            } else {
                show();
            }
            return;
        }
        if (c == newCommand) {
            edit(-1, I18N.getString(TextIds.NEW_BOOKMARK), "", "http://");
            return;
        }
        int i = list.getSelectedIndex();
        if (i < 0 || i >= count) {
            return;
        }
        if (c == openCommand || c == List.SELECT_COMMAND) {
            manager.discoverFromPage(addresses[i]);
        } else if (c == editCommand) {
            edit(i, I18N.getString(TextIds.EDIT_BOOKMARK), names[i], addresses[i]);
        } else if (c == copyCommand) {
            edit(-1, I18N.getString(TextIds.COPY_BOOKMARK), names[i], addresses[i]);
        } else if (c == deleteCommand) {
            Alert a = new Alert(I18N.getString(TextIds.DELETE_LONG),
                I18N.getString(TextIds.DELETE_BOOKMARK_QUESTION, new String[] {names[i], addresses[i]}), null,
                AlertType.CONFIRMATION);
            a.setTimeout(Alert.FOREVER);
            a.addCommand(confirmDeleteCommand);
            a.addCommand(backCommand);
            a.setCommandListener(this);
            manager.display.setCurrent(a);
        } else if (c == confirmDeleteCommand) {
            System.arraycopy(names, i + 1, names, i, count - i - 1);
            System.arraycopy(addresses, i + 1, addresses, i, count - i - 1);
            count--;
            names[count] = null;
            addresses[count] = null;
            save();
            show();
        }
    }

    private void edit(int index, String title, String name, String address) {
        editing = index;
        editForm = new Form(title);
        nameField = new TextField(I18N.getString(TextIds.NAME_LABEL), name, MAX_CHARS, TextField.ANY);
        addressField = new TextField(I18N.getString(TextIds.ADDRESS_LABEL), address, MAX_CHARS, TextField.URL);
        editForm.append(nameField);
        editForm.append(addressField);
        editForm.addCommand(backCommand);
        editForm.addCommand(saveCommand);
        editForm.setCommandListener(this);
        manager.display.setCurrent(editForm);
    }

    private void saveEdit() {
        String name = nameField.getString().trim();
        if (name.length() == 0) {
            manager.showMessage(I18N.getString(TextIds.ENTER_NAME), false, editForm);
            return;
        }
        String address = addressField.getString().trim();
        if (editing < 0) {
            add(name, address);
        } else {
            names[editing] = name;
            addresses[editing] = address;
        }
        save();
        show();
    }
}
