import java.io.ByteArrayInputStream;
import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;

/**
 * A program ends with its status once main returns, whatever it left behind: 1000 Threads made
 * and dropped and 100 still referenced, none started, hold no thread-table slot and keep nothing
 * running; the media layer it used (a tone, a player made and closed, a WAV refused) does not keep
 * the VM alive either.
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
        System.out.println("main returns");
    }
}
