package javax.microedition.lcdui;

import com.mivo.vm.EventListener;
import com.mivo.vm.NativeEvent;
import java.util.Vector;

/**
 * The one listener of UI upcall events (event id 501): resolves the bridge the event's handle
 * names and queues the event on that bridge's Display.
 */
final class UiUpcallListener implements EventListener {
    static final int EVENT_ID = 501;

    final Vector bridges = new Vector(10);

    /** The bridge's handle: the first free slot, else a new one at the end. */
    synchronized int register(NativePeerBridge b) {
        int free = bridges.indexOf(null);
        if (free >= 0) {
            bridges.setElementAt(b, free);
            return free;
        }
        bridges.addElement(b);
        return bridges.size() - 1;
    }

    synchronized NativePeerBridge lookup(int handle) {
        return (NativePeerBridge) bridges.elementAt(handle);
    }

    public void handleEvent(int id, int handle, Object payload, Object extra) {
        // An event of one item (the kind alone, as the maps' dump) arrives as that item.
        Object[] items = payload instanceof Object[] ? (Object[]) payload : new Object[] {payload};
        try {
            new UiUpcallEvent(lookup(handle), items).post();
        } catch (Throwable t) {
            System.err.println("Dispatching upcall failed " + handle + " " + items);
            t.printStackTrace();
        }
    }

    public void handleRequest(NativeEvent event) {
    }
}
