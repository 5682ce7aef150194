package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.util.UnsyncVector;

/**
 * What every form item shares: label, layout, commands with the default command and the item
 * command listener, the locked preferred size, the Form that holds it and the handle of its
 * native control. Every visible change goes at once to the item's peer, which the item reaches
 * through its parent Form while that Form is shown; without a peer a setter only stores.
 */
public abstract class Item {
    public static final int LAYOUT_DEFAULT = 0;
    public static final int LAYOUT_LEFT = 1;
    public static final int LAYOUT_RIGHT = 2;
    public static final int LAYOUT_CENTER = 3;
    public static final int LAYOUT_TOP = 16;
    public static final int LAYOUT_BOTTOM = 32;
    public static final int LAYOUT_VCENTER = 48;
    public static final int LAYOUT_NEWLINE_BEFORE = 256;
    public static final int LAYOUT_NEWLINE_AFTER = 512;
    public static final int LAYOUT_SHRINK = 1024;
    public static final int LAYOUT_EXPAND = 2048;
    public static final int LAYOUT_VSHRINK = 4096;
    public static final int LAYOUT_VEXPAND = 8192;
    public static final int LAYOUT_2 = 16384;
    public static final int PLAIN = 0;
    public static final int HYPERLINK = 1;
    public static final int BUTTON = 2;

    /** Every valid layout bit. */
    static final int LAYOUT_MASK = 0x7F33;
    /** The size the native side answers for every item it lays out. */
    static final int NATIVE_ITEM_SIZE = 100;

    UnsyncVector commands;
    Command defaultCommand;
    ItemCommandListener itemCommandListener;
    String label;
    int layout;
    int effectiveAlignment;
    int preferredWidth;
    int preferredHeight;
    Form parent;
    int data;

    Item() {
        this(null);
    }

    Item(String label) {
        commands = new UnsyncVector(10, 0);
        preferredWidth = -1;
        preferredHeight = -1;
        this.label = label;
    }

    public void setLabel(String label) {
        synchronized (Display.lcduiLock) {
            this.label = label;
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.setLabel(this, label);
            }
        }
    }

    public String getLabel() {
        return label;
    }

    public int getLayout() {
        return layout;
    }

    public void setLayout(int layout) {
        if ((layout & ~LAYOUT_MASK) != 0) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            if (layout == this.layout) {
                return;
            }
            int old = getCurrentLayout();
            boolean explicit = hasExplicitAlignment();
            this.layout = layout;
            if (parent == null) {
                effectiveAlignment = 0;
                return;
            }
            parent.updateItemAlignments(this, old, explicit || hasExplicitAlignment());
        }
    }

    int getCurrentLayout() {
        return layout | effectiveAlignment;
    }

    boolean hasExplicitAlignment() {
        return (layout & 3) != 0;
    }

    int getExplicitAlignment() {
        return layout & 3;
    }

    public void setPreferredSize(int width, int height) {
        if (width < -1 || height < -1) {
            throw new IllegalArgumentException();
        }
        if (isInsideAlert()) {
            throw new IllegalStateException();
        }
        synchronized (Display.lcduiLock) {
            setPreferredSizeImpl(width, height);
        }
    }

    void setPreferredSizeImpl(int width, int height) {
        preferredWidth = width;
        preferredHeight = height;
        ItemPeer peer = getItemListener();
        if (peer != null) {
            peer.setPreferredSize(this, width, height);
        }
    }

    public int getPreferredWidth() {
        synchronized (Display.lcduiLock) {
            if (preferredWidth == -1) {
                return nativePreferredWidth();
            }
            return Math.max(preferredWidth, getMinimumWidth());
        }
    }

    public int getPreferredHeight() {
        synchronized (Display.lcduiLock) {
            if (preferredHeight == -1) {
                return nativePreferredHeight();
            }
            return Math.max(preferredHeight, getMinimumHeight());
        }
    }

    int getPreferredWidthValue() {
        return preferredWidth;
    }

    int getPreferredHeightValue() {
        return preferredHeight;
    }

    public int getMinimumWidth() {
        synchronized (Display.lcduiLock) {
            return nativeMinimumWidth();
        }
    }

    public int getMinimumHeight() {
        synchronized (Display.lcduiLock) {
            return nativeMinimumHeight();
        }
    }

    // The sizes the native side answers for the item.
    int nativeMinimumWidth() {
        return NATIVE_ITEM_SIZE;
    }

    int nativeMinimumHeight() {
        return NATIVE_ITEM_SIZE;
    }

    int nativePreferredWidth() {
        return NATIVE_ITEM_SIZE;
    }

    int nativePreferredHeight() {
        return NATIVE_ITEM_SIZE;
    }

    public void addCommand(Command cmd) {
        if (cmd == null) {
            throw new NullPointerException();
        }
        synchronized (Display.lcduiLock) {
            addCommandImpl(cmd);
        }
    }

    void addCommandImpl(Command cmd) {
        if (commands.indexOfIdentity(cmd, 0) >= 0) {  // by reference, as Displayable's
            return;
        }
        commands.addElement(cmd);
        ItemPeer peer = getItemListener();
        if (peer != null) {
            peer.addCommand(this, cmd);
        }
        commandsChanged();
    }

    public void removeCommand(Command cmd) {
        synchronized (Display.lcduiLock) {
            if (cmd == null || !commands.removeElement(cmd)) {
                return;
            }
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.removeCommand(this, cmd);
            }
            commandsChanged();
        }
    }

    /** After a command was added or removed (StringItem and ImageItem recompute their appearance). */
    void commandsChanged() {
    }

    Command getCommand(int i) {
        if (i < 0 || i >= commands.size()) {
            throw new ArrayIndexOutOfBoundsException();
        }
        return (Command) commands.elementAt(i);
    }

    int getCommandCount() {
        return commands.size();
    }

    public void setDefaultCommand(Command cmd) {
        synchronized (Display.lcduiLock) {
            defaultCommand = cmd;
            if (cmd != null) {
                addCommandImpl(cmd);
            }
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.setDefaultCommand(this, cmd);
            }
        }
    }

    Command getDefaultCommand() {
        return defaultCommand;
    }

    public void setItemCommandListener(ItemCommandListener l) {
        synchronized (Display.lcduiLock) {
            itemCommandListener = l;
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.setItemCommandListener(this, l);
            }
        }
    }

    ItemCommandListener getItemCommandListener() {
        return itemCommandListener;
    }

    public void notifyStateChanged() {
        if (parent == null && !isInsideAlert()) {
            throw new IllegalStateException();
        }
        synchronized (Display.lcduiLock) {
            // An alert's indicator has no Form to tell.
            if (parent != null) {
                parent.scheduleItemStateChanged(this);
            }
        }
    }

    void checkSetParent(Screen container) {
        if (parent != null || isInsideAlert()) {
            // An alert's indicator cannot join a Form either: it has one owner at a time.
            throw new IllegalStateException();
        }
    }

    void setParent(Screen s) {
        parent = (Form) s;
    }

    Screen getParent() {
        return parent;
    }

    boolean isInsideAlert() {
        return false;
    }

    void fireItemStateChanged() {
        if (parent != null) {
            parent.scheduleItemStateChanged(this);
        }
    }

    void fireCommandAction(Command cmd) {
        ItemCommandListener l = itemCommandListener;
        if (l == null) {
            return;
        }
        try {
            l.commandAction(cmd, this);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** The item's peer: its parent Form's while that Form is shown, else null. */
    ItemPeer getItemListener() {
        return parent == null ? null : parent.itemPeer;
    }

    void setData(int h) {
        data = h;
    }

    int getData() {
        return data;
    }

    /** Tells the peer, when there is one, that the item's own value changed. */
    void valueChanged() {
        ItemPeer peer = getItemListener();
        if (peer != null) {
            peer.valueChanged(this);
        }
    }

    static int getAppearanceMode(int mode, int commandCount) {
        if (mode == PLAIN) {
            return commandCount > 0 ? HYPERLINK : PLAIN;
        }
        if (mode == HYPERLINK || mode == BUTTON) {
            return commandCount == 0 ? PLAIN : mode;
        }
        return mode;
    }
}
