import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;

/** A listener that keeps the names of the events a player posts, in order, and waits for them. */
public class PlayerEvents implements PlayerListener {
    final StringBuffer seen = new StringBuffer();

    public synchronized void playerUpdate(Player p, String event, Object data) {
        seen.append(event).append(' ');
        notifyAll();
    }

    synchronized int count(String event) {
        int n = 0;
        String s = seen.toString();
        for (int i = s.indexOf(event); i >= 0; i = s.indexOf(event, i + 1)) {
            n++;
        }
        return n;
    }

    /** Until the event was posted n times, or ms have passed. */
    synchronized void await(String event, int n, long ms) throws InterruptedException {
        long end = System.currentTimeMillis() + ms;
        while (count(event) < n && System.currentTimeMillis() < end) {
            wait(50);
        }
    }
}
