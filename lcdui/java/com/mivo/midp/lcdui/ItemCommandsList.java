package com.mivo.midp.lcdui;

import com.mivo.util.UnsyncVector;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.List;

/**
 * A List whose elements each carry commands: while the user moves the highlight, the commands of
 * the highlighted element join the list's own, so they appear on the soft keys and in the menu.
 */
public class ItemCommandsList extends List implements ListFocusListener {
    private Command[] focusedCommands;
    private final UnsyncVector elementCommands;

    public ItemCommandsList(String title, int type) {
        super(title, type);
        elementCommands = new UnsyncVector(10, 0);
        ScreenAccess.get().setListFocusListener(this, this);
    }

    /** The elements the array constructor makes carry no commands. */
    public ItemCommandsList(String title, int type, String[] strings, Image[] images) {
        super(title, type, strings, images);
        elementCommands = new UnsyncVector(strings.length, 0);
        ScreenAccess.get().setListFocusListener(this, this);
    }

    public int append(String s, Image img) {
        return append(s, img, null);
    }

    public int append(String s, Image img, Command[] commands) {
        int i = super.append(s, img);
        while (elementCommands.size() < i) {
            elementCommands.addElement(null);  // elements of the array constructor
        }
        elementCommands.addElement(commands);
        return i;
    }

    public void insert(int i, String s, Image img) {
        insert(i, s, img, null);
    }

    public void insert(int i, String s, Image img, Command[] commands) {
        super.insert(i, s, img);
        while (elementCommands.size() < i) {
            elementCommands.addElement(null);  // elements of the array constructor
        }
        elementCommands.insertElementAt(commands, i);
    }

    public void delete(int i) {
        super.delete(i);
        if (i < elementCommands.size()) {
            elementCommands.removeElementAt(i);
        }
    }

    public void deleteAll() {
        super.deleteAll();
        elementCommands.removeAllElements();
    }

    public void focusChanged(int index) {
        // Elements of the array constructor have no entry: no commands.
        Command[] c = index < 0 || index >= elementCommands.size() ? null : (Command[]) elementCommands.elementAt(index);
        if (c == focusedCommands) {
            return;
        }
        ScreenAccess access = ScreenAccess.get();
        boolean changed = false;
        if (focusedCommands != null) {
            changed = access.removeCommands(this, focusedCommands);
        }
        if (c != null) {
            changed |= access.addCommands(this, c);
        }
        focusedCommands = c;
        if (changed) {
            access.refreshCommands(this);
        }
    }
}
