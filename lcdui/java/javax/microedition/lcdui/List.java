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
    private final ChoiceElements elements;
    Command selectCommand;
    FormPeer listPeer;
    ListFocusListener listFocusListener;
    /** The row the user last highlighted; a MULTIPLE List shown again starts there. */
    int highlighted;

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
        elements = new ChoiceElements(listType, stringElements, imageElements, new ChoiceElements.Owner() {
            void changed() {
                FormPeer peer = listPeer;
                if (peer != null) {
                    peer.contentChanged(List.this);
                }
            }
        });
        model = elements.model;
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
        if (c != null && commands.indexOfIdentity(c, 0) < 0) {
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

    public int append(String stringPart, Image imagePart) {
        return elements.append(stringPart, imagePart);
    }

    public void insert(int elementNum, String stringPart, Image imagePart) {
        elements.insert(elementNum, stringPart, imagePart);
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        elements.set(elementNum, stringPart, imagePart);
    }

    public void delete(int elementNum) {
        elements.delete(elementNum);
    }

    public void deleteAll() {
        elements.deleteAll();
    }

    public void setFitPolicy(int fitPolicy) {
        elements.setFitPolicy(fitPolicy);
    }

    public int getFitPolicy() {
        return elements.getFitPolicy();
    }

    public void setFont(int elementNum, Font font) {
        elements.setFont(elementNum, font);
    }

    public Font getFont(int elementNum) {
        return elements.getFont(elementNum);
    }

    public Image getImage(int elementNum) {
        return elements.getImage(elementNum);
    }

    public String getString(int elementNum) {
        return elements.getString(elementNum);
    }

    public int size() {
        return elements.size();
    }

    public int getSelectedFlags(boolean[] selectedArray_return) {
        return elements.getSelectedFlags(selectedArray_return);
    }

    public int getSelectedIndex() {
        return elements.getSelectedIndex();
    }

    public boolean isSelected(int elementNum) {
        return elements.isSelected(elementNum);
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        elements.setSelectedFlags(selectedArray);
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        elements.setSelectedIndex(elementNum, selected);
    }

    void setSelectedIndexInternal(int i, boolean selected) {
        elements.setSelectedIndexInternal(i, selected);
    }

    void setListListener(FormPeer peer) {
        listPeer = peer;
    }

    void setListFocusListener(ListFocusListener l) {
        listFocusListener = l;
    }

    void fireFocusChanged(int index) {
        if (index >= 0) {
            highlighted = index;
        }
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
