package com.mivo.media;

import com.mivo.vm.EventListener;
import com.mivo.vm.NativeEvent;

/** Native media events (301): the code is the player id, the payload {code, value}. */
final class MediaEventSource implements EventListener {
    public void handleEvent(int id, int code, Object payload, Object extra) {
        NativePlayerPeer peer = MediaManager.lookup(code);
        if (peer == null) {
            return;
        }
        Object data = payload;
        // The upcall's items arrive as an Object[]; a single int[] item is the {code, value} pair.
        if (data instanceof Object[] && ((Object[]) data).length == 1 && ((Object[]) data)[0] instanceof int[]) {
            data = ((Object[]) data)[0];
        }
        if (data instanceof int[] && ((int[]) data).length >= 2) {
            int[] pair = (int[]) data;
            peer.postEvent(pair[0], pair[1]);
        } else if (data instanceof Object[]) {
            peer.deliverEvent(11, data);
        }
    }

    public void handleRequest(NativeEvent event) {
    }
}
