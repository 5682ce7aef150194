package com.mivo.ams;

import com.mivo.vm.EventListener;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEvent;

/**
 * The host's requests to the application manager (event id 111): a second start's install
 * address. The manager of this process installs it as a command line's install would, and comes
 * back to its list afterwards. While an install is under way (its screens open, or accepted and
 * not yet begun) another address is refused as busy rather than dropping the first; the second
 * start waits for this answer, which is given before anything is done.
 */
final class AmsRequests implements EventListener {
    static final int EVENT_ID = 111;
    /**
     * An install request: {descriptor, archive}, {descriptor, archive, source} or {descriptor,
     * archive, source, int[] {answer id}}; "" is none; answer id 0: nobody waits for the answer.
     */
    static final int INSTALL = 2;
    /** The answers (host/install_answer.h). */
    static final int REFUSED = 0;
    static final int TAKEN = 1;
    static final int BUSY = 2;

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
        int answerId = items.length > 3 && items[3] instanceof int[] ? ((int[]) items[3])[0] : 0;
        if (jad == null && jar == null) {
            answer(answerId, REFUSED);
            return;
        }
        if (installUnderWay()) {
            answer(answerId, BUSY);
            return;
        }
        if (answer(answerId, TAKEN) == 0) {
            return;  // the sender no longer waits: it was told nothing was done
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

    /**
     * An install the manager has taken and not finished: requested of the task manager, to be
     * begun by the next VM life, or running with its screens open.
     */
    private static boolean installUnderWay() {
        if (Scheduler.pendingInstall() != null) {
            return true;
        }
        CommandState state = Main.getCommandState();
        if (state.nextCommand == CommandState.BROWSER_INSTALL) {
            return true;
        }
        Manager m = Manager.current;
        if (m == null) {
            // A life begun for an install whose manager has not started yet.
            int t = state.commandType;
            return t == CommandState.BROWSER_INSTALL || t == CommandState.BROWSER_INSTALL_RUN
                || t == CommandState.INSTALL_RUN || t == CommandState.LOCAL_INSTALL;
        }
        return m.installing;
    }

    private static String text(Object item) {
        return item instanceof String && ((String) item).length() > 0 ? (String) item : null;
    }

    /** Creates the host's queue of manager requests (kept when it exists); 0 when it cannot. */
    private static native int createQueue();

    /**
     * Gives the host the answer to request id (0: nobody waits; nothing is given). 1 when the
     * sender waits for it, 0 when it no longer does.
     */
    private static int answer(int id, int answer) {
        return id == 0 ? 1 : answerRequest(id, answer);
    }

    private static native int answerRequest(int id, int answer);
}
