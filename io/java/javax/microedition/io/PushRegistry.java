package javax.microedition.io;

import java.io.IOException;

import com.mivo.push.PushService;

/**
 * Inbound connections and alarms that start a MIDlet of an installed suite when the suite does
 * not run. The work is PushService's.
 */
public class PushRegistry {
    private PushRegistry() {
    }

    public static void registerConnection(String connection, String midlet, String filter)
        throws ClassNotFoundException, IOException {
        PushService.registerFromApi(connection, midlet, filter);
    }

    public static boolean unregisterConnection(String connection) {
        return PushService.unregisterConnection(connection);
    }

    public static String[] listConnections(boolean available) {
        return PushService.listConnections(available);
    }

    public static String getMIDlet(String connection) {
        return PushService.getField(connection, 2);
    }

    public static String getFilter(String connection) {
        return PushService.getField(connection, 1);
    }

    public static long registerAlarm(String midlet, long time) throws ClassNotFoundException, ConnectionNotFoundException {
        return PushService.registerAlarm(midlet, time);
    }
}
