package windowtest;

import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordStore;

/**
 * A Canvas that shows the keys and pen strokes it got, for the window companion's tests. The
 * number of key presses of every session is added up in a record store when the MIDlet is
 * destroyed, and printed when it starts, so a session that ended cleanly shows in the next.
 */
public class BoardMIDlet extends MIDlet {
    private static final String STORE = "board";
    private Board board;

    protected void startApp() {
        if (board == null) {
            board = new Board();
            System.out.println("startApp, presses before " + readPresses());
        } else {
            System.out.println("startApp again");
        }
        Display.getDisplay(this).setCurrent(board);
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        int total = readPresses() + board.presses;
        try {
            RecordStore store = RecordStore.openRecordStore(STORE, true);
            byte[] data = Integer.toString(total).getBytes();
            if (store.getNumRecords() == 0) {
                store.addRecord(data, 0, data.length);
            } else {
                store.setRecord(1, data, 0, data.length);
            }
            store.closeRecordStore();
        } catch (Exception e) {
            System.out.println("cannot store the presses: " + e);
        }
        System.out.println("destroyApp, presses " + total);
    }

    private static int readPresses() {
        try {
            RecordStore store = RecordStore.openRecordStore(STORE, true);
            int n = store.getNumRecords() == 0 ? 0 : Integer.parseInt(new String(store.getRecord(1)));
            store.closeRecordStore();
            return n;
        } catch (Exception e) {
            System.out.println("cannot read the presses: " + e);
            return 0;
        }
    }
}
