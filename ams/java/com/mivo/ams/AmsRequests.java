package com.mivo.ams;

import com.mivo.vm.EventListener;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEvent;

/**
 * The host's requests to the application manager (event id 111): a second start's install
 * address. The manager of this process installs it as a command line's install would, and comes
 * back to its list afterwards.
 */
final class AmsRequests implements EventListener {
    static final int EVENT_ID = 111;
    /** An install request: {descriptor, archive} or {descriptor, archive, source}; "" is none. */
    static final int INSTALL = 2;

    private AmsRequests() {
    }

    /** Listens for the host's requests and opens their queue (once per VM life). */
    static void open() {
        EventListenerRegistry.getInstance().register(EVENT_ID, new AmsRequests());
        if (createQueue() == 0) {
            EventListenerRegistry.getInstance().unregister(EVENT_ID);
            throw new RuntimeException();
        }
    }

    public void handleEvent(int id, int code, Object payload, Object extra) {
        if (id != EVENT_ID || code != INSTALL || !(payload instanceof Object[])) {
            return;
        }
        Object[] items = (Object[]) payload;
        if (items.length < 2) {
            return;
        }
        String jad = text(items[0]);
        String jar = text(items[1]);
        if (jad == null && jar == null) {
            return;
        }
        CommandState state = Main.getCommandState();
        // The install runs in the next VM life through the manager, which then shows its list
        // again; a staged host file comes with its archive and the address it records.
        state.manage = true;
        state.jarUrl = jad != null ? jar : null;
        state.sourceJadUrl = items.length > 2 ? text(items[2]) : null;
        MIDletServices.requestInstall(jad, jar);
    }

    public void handleRequest(NativeEvent event) {
    }

    private static String text(Object item) {
        return item instanceof String && ((String) item).length() > 0 ? (String) item : null;
    }

    /** Creates the host's queue of manager requests (kept when it exists); 0 when it cannot. */
    private static native int createQueue();
}
