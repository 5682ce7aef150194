package javax.microedition.lcdui;

import com.mivo.util.UnsyncVector;

/** Serves the first pending paint request of its bridge, on the display's event thread. */
final class PeerRequestQueue implements Runnable {
    CanvasRepaint repaint;
    UnsyncVector list;
    Object listLock;
    Object paintLock;

    PeerRequestQueue(CanvasRepaint repaint) {
        this.repaint = repaint;
        this.list = repaint.pendingRequests;
        this.listLock = repaint.requestLock;
        this.paintLock = repaint.paintLock;
    }

    public void run() {
        synchronized (paintLock) {
            PeerRequest r;
            synchronized (listLock) {
                if (list.isEmpty()) {
                    return;
                }
                r = (PeerRequest) list.elementAt(0);
                list.removeElementAt(0);
            }
            if (r.type == PeerRequest.CANVAS_REPAINT) {
                repaint.repaintAll((Canvas) r.target);
            }
        }
    }
}
