package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.util.UnsyncVector;

/**
 * What can fill the screen. Every mutator holds the library's lock and mirrors its change to the
 * peer while the screen is shown (the bridge installs itself as the peer then); a sizeChanged
 * that arrives while the screen is not shown waits for its next show, and one comes only when
 * the size differs from the one the screen was last told (the first show always tells it).
 */
public abstract class Displayable {
    Display display;
    UnsyncVector commands;
    CommandListener commandListener;
    Ticker ticker;
    String title;
    int data;
    boolean sizePending;
    int pendingWidth;
    int pendingHeight;
    /** The size sizeChanged last told the screen; -1 before the first (which every screen hears). */
    int toldWidth = -1;
    int toldHeight = -1;

    Displayable(String title) {
        commands = new UnsyncVector(10, 0);
        this.title = title;
    }

    public void addCommand(Command cmd) {
        if (cmd == null) {
            throw new NullPointerException();
        }
        synchronized (Display.lcduiLock) {
            // By reference, as the API says: a MIDlet's Command may override equals, which must
            // not run (and could hang the user interface) under the lock.
            if (commands.indexOfIdentity(cmd, 0) >= 0) {
                return;
            }
            commands.addElement(cmd);
            DisplayablePeer peer = getDisplayableListener();
            if (peer != null) {
                peer.addCommand(this, cmd);
            }
        }
    }

    public void removeCommand(Command cmd) {
        synchronized (Display.lcduiLock) {
            removeCommandImpl(cmd);
        }
    }

    void removeCommandImpl(Command cmd) {
        if (cmd == null || !commands.removeElement(cmd)) {
            return;
        }
        DisplayablePeer peer = getDisplayableListener();
        if (peer != null) {
            peer.removeCommand(this, cmd);
        }
    }

    void notifyCommandsChanged() {
        synchronized (Display.lcduiLock) {
            DisplayablePeer peer = getDisplayableListener();
            if (peer != null) {
                peer.setCommands(this);
            }
        }
    }

    int getCommandCount() {
        return commands.size();
    }

    Command getCommand(int i) {
        return (Command) commands.elementAt(i);
    }

    public void setCommandListener(CommandListener l) {
        synchronized (Display.lcduiLock) {
            setCommandListenerImpl(l);
        }
    }

    void setCommandListenerImpl(CommandListener l) {
        commandListener = l;
        DisplayablePeer peer = getDisplayableListener();
        if (peer != null) {
            peer.setCommandListener(this, l);
        }
    }

    public boolean isShown() {
        synchronized (Display.lcduiLock) {
            return display != null;
        }
    }

    void setShown(Display d, Object item) {
        DisplayablePeer peer = getDisplayableListener();
        if (peer != null && d == null) {
            peer.hidden(display, this);
        }
        display = d;
        if (peer != null && d != null) {
            peer.shown(d, this, item);
        }
    }

    /** Delivers a sizeChanged that arrived while the screen was not shown. */
    void show() {
        if (sizePending) {
            sizePending = false;
            callSizeChanged(pendingWidth, pendingHeight);
        }
    }

    void hide() {
    }

    public int getWidth() {
        synchronized (Display.lcduiLock) {
            return Display.currentPeerStatics().widthOf(this);
        }
    }

    public int getHeight() {
        synchronized (Display.lcduiLock) {
            return Display.currentPeerStatics().heightOf(this);
        }
    }

    public void setTicker(Ticker t) {
        synchronized (Display.lcduiLock) {
            ticker = t;
            DisplayablePeer peer = getDisplayableListener();
            if (peer != null) {
                peer.setTicker(this, t, t == null ? null : t.text);
            }
        }
    }

    public Ticker getTicker() {
        return ticker;
    }

    public void setTitle(String s) {
        synchronized (Display.lcduiLock) {
            title = s;
            DisplayablePeer peer = getDisplayableListener();
            if (peer != null) {
                peer.setTitle(this, s);
            }
        }
    }

    public String getTitle() {
        return title;
    }

    protected void sizeChanged(int w, int h) {
    }

    void fireCommandAction(Command c) {
        CommandListener l = commandListener;
        if (l == null) {
            return;
        }
        try {
            l.commandAction(c, this);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** The peer while the screen is shown, else null. */
    DisplayablePeer getDisplayableListener() {
        return null;
    }

    void setData(int h) {
        data = h;
    }

    void fireSizeChanged(int w, int h) {
        if (display != null) {
            callSizeChanged(w, h);
        } else {
            pendingWidth = w;
            pendingHeight = h;
            sizePending = true;
        }
    }

    /**
     * Tells the screen its size unless it already knows it: a show after an Alert, a menu or a
     * pause brings the size the screen had, and a game that rebuilds its level in sizeChanged
     * would start again.
     */
    private void callSizeChanged(int w, int h) {
        if (w == toldWidth && h == toldHeight) {
            return;
        }
        toldWidth = w;
        toldHeight = h;
        try {
            sizeChanged(w, h);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** Adds the commands not yet present; a null element throws after the ones before it. */
    boolean addCommands(Command[] cs) {
        synchronized (Display.lcduiLock) {
            boolean added = false;
            for (int i = 0; i < cs.length; i++) {
                if (cs[i] == null) {
                    throw new NullPointerException();
                }
                if (commands.indexOfIdentity(cs[i], 0) < 0) {
                    commands.addElement(cs[i]);
                    added = true;
                }
            }
            return added;
        }
    }

    /** Removes the elements present (by identity). */
    boolean removeCommands(Command[] cs) {
        synchronized (Display.lcduiLock) {
            boolean removed = false;
            for (int i = 0; i < cs.length; i++) {
                int at = commands.indexOfIdentity(cs[i], 0);
                if (at >= 0) {
                    commands.removeElementAt(at);
                    removed = true;
                }
            }
            return removed;
        }
    }
}
