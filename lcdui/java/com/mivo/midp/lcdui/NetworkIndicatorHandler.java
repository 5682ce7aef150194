package com.mivo.midp.lcdui;

import com.mivo.vm.EventListener;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEvent;

/** The listener of the host's network-activity reports (event 1501): two ints, to the indicator. */
public final class NetworkIndicatorHandler implements EventListener {
    public static final int EVENT_ID = 1501;

    private static NetworkIndicatorHandler instance;

    public static synchronized void register() {
        if (instance == null) {
            instance = new NetworkIndicatorHandler();
            EventListenerRegistry.getInstance().register(EVENT_ID, instance);
        }
    }

    public static synchronized void unregister() {
        if (instance != null) {
            EventListenerRegistry.getInstance().unregister(EVENT_ID);
            instance = null;
        }
    }

    /** The payload: two items, each an int[1]. */
    public void handleEvent(int id, int code, Object payload, Object extra) {
        Object[] items = (Object[]) payload;
        NetworkIndicator.forward(((int[]) items[0])[0], ((int[]) items[1])[0]);
    }

    public void handleRequest(NativeEvent event) {
    }
}
