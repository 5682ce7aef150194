package javax.microedition.lcdui;

import com.mivo.util.IntHashtable;

/**
 * The native handles and command ids of the screen that is up, mapped back to their Java objects
 * for the upcall events. Screens and items share one map (both take handles from the native
 * side's counter); an object mapped here has its handle (data) set, and clear() zeroes every one
 * of them, so an object's data is non-zero exactly while it is on the screen that is up. The
 * bridge registers and clears under Display.lcduiLock; the upcall events look up on the Display's
 * event thread.
 */
final class PeerMaps {
    final IntHashtable screenMap = new IntHashtable(16);
    final IntHashtable commandMap = new IntHashtable(16);

    /** Screens and items share the map: a handle that names an item is no screen. */
    Displayable lookupDisplayable(int handle) {
        Object o = handle == 0 ? null : screenMap.get(handle);
        return o instanceof Displayable ? (Displayable) o : null;
    }

    Item lookupItem(int handle) {
        Object o = handle == 0 ? null : screenMap.get(handle);
        return o instanceof Item && ((Item) o).data == handle ? (Item) o : null;
    }

    Command lookupCommand(int id) {
        return id == 0 ? null : (Command) commandMap.get(id);
    }

    /** The displayable's native handle, from showScreen. */
    void putDisplayable(int handle, Displayable d) {
        d.setData(handle);
        screenMap.put(handle, d);
    }

    /** The command's id, registered on first use while its screen is up. */
    int registerCommand(Command c) {
        if (c.data == null) {
            int id = NativePeerBridge.nextCommandId();
            commandMap.put(id, c);
            c.data = new Integer(id);
        }
        return ((Integer) c.data).intValue();
    }

    int registerItem(Item item) {
        if (item.data == 0) {
            int h = NativePeerBridge.newItemHandle();
            item.data = h;
            screenMap.put(h, item);
            if (item instanceof CustomItem) {
                ((CustomItem) item).inView = false;  // the new control reports when it comes into view
            }
        }
        return item.data;
    }

    void forgetItem(Item item) {
        // Its map entry stays until the next show; lookupItem no longer answers it.
        item.data = 0;
    }

    /** Forgets the screen that was up: every mapped object loses its handle. */
    void clear() {
        for (java.util.Enumeration e = commandMap.elements(); e.hasMoreElements();) {
            ((Command) e.nextElement()).data = null;
        }
        for (java.util.Enumeration e = screenMap.elements(); e.hasMoreElements();) {
            Object o = e.nextElement();
            if (o instanceof Displayable) {
                ((Displayable) o).data = 0;
            } else {
                ((Item) o).data = 0;
            }
        }
        commandMap.clear();
        screenMap.clear();
    }
}
