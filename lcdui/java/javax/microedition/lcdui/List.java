package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.midp.lcdui.ListFocusListener;

/**
 * A screen of choices over the choice model. Each visible change goes to the native list while
 * the List is shown; the user's selections come back through the ...Internal operations.
 */
public class List extends Screen implements Choice {
    public static final Command SELECT_COMMAND = new Command("", Command.SCREEN, 0);

    static {
        com.mivo.midp.lcdui.ScreenAccess.install(new ScreenAccessImpl());
    }

    ChoiceModel model;
    Command selectCommand;
    FormPeer listPeer;
    ListFocusListener listFocusListener;

    public List(String title, int listType) {
        this(title, listType, new String[0], null);
    }

    public List(String title, int listType, String[] stringElements, Image[] imageElements) {
        super(title);
        if (listType != EXCLUSIVE && listType != MULTIPLE && listType != IMPLICIT) {
            throw new IllegalArgumentException();
        }
        if (stringElements == null) {
            throw new NullPointerException();
        }
        model = ChoiceModel.create(listType);
        model.init(stringElements, imageElements);
        synchronized (Display.lcduiLock) {
            setSelectCommandImpl(SELECT_COMMAND);
        }
    }

    public void setTicker(Ticker ticker) {
        super.setTicker(ticker);
    }

    public void setTitle(String s) {
        super.setTitle(s);
    }

    public void setSelectCommand(Command command) {
        synchronized (Display.lcduiLock) {
            setSelectCommandImpl(command);
        }
    }

    private void setSelectCommandImpl(Command c) {
        if (model.choiceType != IMPLICIT || c == selectCommand) {
            return;
        }
        if (selectCommand != null) {
            removeCommandImpl(selectCommand);
        }
        selectCommand = c;
        if (c != null && !commands.contains(c)) {
            commands.addElement(c);
            DisplayablePeer peer = getDisplayableListener();
            if (peer != null) {
                peer.addCommand(this, c);
            }
        }
    }

    public void removeCommand(Command cmd) {
        synchronized (Display.lcduiLock) {
            if (cmd != null && cmd == selectCommand) {
                setSelectCommandImpl(null);
            }
            removeCommandImpl(cmd);
        }
    }

    void fireCommandAction(Command c) {
        if (c == selectCommand && model.choiceType == IMPLICIT && model.size() == 0) {
            return;
        }
        super.fireCommandAction(c);
    }

    private void changed() {
        FormPeer peer = listPeer;
        if (peer != null) {
            peer.contentChanged(this);
        }
    }

    public int append(String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            int i = model.append(stringPart, imagePart);
            changed();
            return i;
        }
    }

    public void insert(int elementNum, String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            model.insert(elementNum, stringPart, imagePart);
            changed();
        }
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            model.set(elementNum, stringPart, imagePart);
            changed();
        }
    }

    public void delete(int elementNum) {
        synchronized (Display.lcduiLock) {
            model.delete(elementNum);
            changed();
        }
    }

    public void deleteAll() {
        synchronized (Display.lcduiLock) {
            model.deleteAll();
            changed();
        }
    }

    public void setFitPolicy(int fitPolicy) {
        synchronized (Display.lcduiLock) {
            model.setFitPolicy(fitPolicy);
            changed();
        }
    }

    public int getFitPolicy() {
        synchronized (Display.lcduiLock) {
            return model.getFitPolicy();
        }
    }

    public void setFont(int elementNum, Font font) {
        synchronized (Display.lcduiLock) {
            model.setFont(elementNum, font);
            changed();
        }
    }

    public Font getFont(int elementNum) {
        synchronized (Display.lcduiLock) {
            Font f = model.getFont(elementNum);
            return f != null ? f : Font.getFont(0, 0, 0);
        }
    }

    public Image getImage(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.getImage(elementNum);
        }
    }

    public String getString(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.getString(elementNum);
        }
    }

    public int size() {
        synchronized (Display.lcduiLock) {
            return model.size();
        }
    }

    public int getSelectedFlags(boolean[] selectedArray_return) {
        synchronized (Display.lcduiLock) {
            return model.getSelectedFlags(selectedArray_return);
        }
    }

    public int getSelectedIndex() {
        synchronized (Display.lcduiLock) {
            return model.getSelectedIndex();
        }
    }

    public boolean isSelected(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.isSelected(elementNum);
        }
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        synchronized (Display.lcduiLock) {
            model.setSelectedFlags(selectedArray);
            changed();
        }
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        synchronized (Display.lcduiLock) {
            model.setSelectedIndex(elementNum, selected);
            changed();
        }
    }

    void setSelectedFlagsInternal(boolean[] flags, int offset, int count) {
        synchronized (Display.lcduiLock) {
            model.setSelectedFlagsImpl(flags, offset, count);
        }
    }

    void setSelectedIndexInternal(int i, boolean selected) {
        synchronized (Display.lcduiLock) {
            if (i >= 0 && i < model.size()) {
                model.setSelectedIndexImpl(i, selected);
            }
        }
    }

    void setListListener(FormPeer peer) {
        listPeer = peer;
    }

    void setListFocusListener(ListFocusListener l) {
        listFocusListener = l;
    }

    void fireFocusChanged(int index) {
        ListFocusListener l = listFocusListener;
        if (l == null) {
            return;
        }
        try {
            l.focusChanged(index);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    DisplayablePeer getDisplayableListener() {
        return listPeer;
    }
}
