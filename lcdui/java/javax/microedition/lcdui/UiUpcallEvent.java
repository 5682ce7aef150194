package javax.microedition.lcdui;

/**
 * One UI upcall event on its way to the Display's event thread, where run() decodes it: the
 * kind first (UiUpcallKind, written by the build from host/ui_upcall_kinds.def, the table the
 * host's posters write from), then its items, which the kind's handler (UiUpcallHandler.BY_KIND)
 * reads and acts on; a kind without one is dropped. A handle that no longer resolves (the screen
 * was replaced after the event was posted) drops the event.
 */
final class UiUpcallEvent implements Runnable {

    NativePeerBridge bridge;
    Object[] items;
    int cursor;

    UiUpcallEvent(NativePeerBridge bridge, Object[] items) {
        this.bridge = bridge;
        this.items = items;
    }

    void post() {
        bridge.display.requestCallSerially(this);
    }

    int nextInt() {
        return ((int[]) items[cursor++])[0];
    }

    boolean nextBoolean() {
        return nextInt() != 0;
    }

    String nextString() {
        return (String) items[cursor++];
    }

    Displayable nextDisplayable() {
        return bridge.maps.lookupDisplayable(nextInt());
    }

    Item nextItem() {
        return bridge.maps.lookupItem(nextInt());
    }

    Command nextCommand() {
        return bridge.maps.lookupCommand(nextInt());
    }

    public void run() {
        int kind = nextInt();
        UiUpcallHandler[] byKind = UiUpcallHandler.BY_KIND;
        UiUpcallHandler handler = kind >= 0 && kind < byKind.length ? byKind[kind] : null;
        if (handler != null) {
            handler.handle(this);
        }
    }
}
