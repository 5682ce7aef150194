import java.io.ByteArrayInputStream;
import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;

/**
 * A program ends with its status once main returns, whatever it left behind: 1000 Threads made
 * and dropped and 100 still referenced, none started, hold no thread-table slot and keep nothing
 * running; the media layer it used (a tone, a player made and closed, a WAV refused, players never
 * closed: one realized, one played to its end) does not keep the VM alive either.
 */
public class ProgramEnd {
    static Thread[] unstarted = new Thread[100];

    public static void main(String[] args) throws Exception {
        for (int i = 0; i < 1000; i++) {
            new Thread();
        }
        for (int i = 0; i < unstarted.length; i++) {
            unstarted[i] = new Thread();
        }
        Thread worker = new Thread(new Runnable() {
            public void run() {
                System.out.println("a thread started after 1100 unstarted ones runs");
            }
        });
        worker.start();
        worker.join();

        Manager.playTone(60, 50, 10);
        Player p = Manager.createPlayer("device://tone");
        p.realize();
        p.close();
        try {
            Manager.createPlayer(new ByteArrayInputStream(new byte[] {1, 2, 3, 4}), "audio/x-wav").realize();
            System.out.println("a broken WAV was taken");
        } catch (MediaException e) {
            System.out.println("a broken WAV is refused");
        }
        Player realized = Manager.createPlayer(new ByteArrayInputStream(wav(800)), "audio/x-wav");
        realized.realize();
        Player played = Manager.createPlayer(new ByteArrayInputStream(wav(800)), "audio/x-wav");
        final boolean[] ended = new boolean[1];
        played.addPlayerListener(new PlayerListener() {
            public void playerUpdate(Player player, String event, Object data) {
                if (event == PlayerListener.END_OF_MEDIA) {
                    synchronized (ended) {
                        ended[0] = true;
                        ended.notifyAll();
                    }
                }
            }
        });
        played.start();
        synchronized (ended) {
            long end = System.currentTimeMillis() + 20000;
            while (!ended[0] && System.currentTimeMillis() < end) {
                ended.wait(100);
            }
        }
        System.out.println("players left unclosed: one realized, one played out " + ended[0]);
        System.out.println("main returns");
    }

    /** A WAV file of n samples of 8-bit mono sound at 8000 Hz. */
    static byte[] wav(int n) {
        byte[] f = new byte[44 + n];
        String tags = "RIFF....WAVEfmt ";
        for (int i = 0; i < tags.length(); i++) {
            f[i] = (byte) tags.charAt(i);
        }
        int[] fmt = {16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0};
        for (int i = 0; i < fmt.length; i++) {
            f[16 + i] = (byte) fmt[i];
        }
        f[36] = 'd';
        f[37] = 'a';
        f[38] = 't';
        f[39] = 'a';
        f[40] = (byte) n;
        f[41] = (byte) (n >> 8);
        f[4] = (byte) (36 + n);
        f[5] = (byte) ((36 + n) >> 8);
        for (int i = 0; i < n; i++) {
            f[44 + i] = (byte) (128 + (i % 16) * 4);
        }
        return f;
    }
}
