import java.io.InputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;

/**
 * A game's sound effects, each a fresh Player: `SoundEffects KIND N` plays N effects of KIND
 * (wav: createPlayer over getResourceAsStream("/hit.wav") and start; wav-prefetch: the same with
 * realize and prefetch first; midi: over "/hit.mid"; tone: Manager.playTone), each player closed
 * right after its start, so that what is counted is the create-to-sound path and its teardown,
 * not the sound. Prints the wall time from createPlayer to the return of start, per effect.
 */
public class SoundEffects {
    public static void main(String[] args) throws Exception {
        String kind = args[0];
        int n = Integer.parseInt(args[1]);
        long startMs = 0;
        for (int i = 0; i < n; i++) {
            long t0 = System.currentTimeMillis();
            Player p = null;
            if (kind.equals("tone")) {
                Manager.playTone(72 + i % 12, 40, 80);
            } else {
                String name = kind.equals("midi") ? "/hit.mid" : "/hit.wav";
                InputStream in = SoundEffects.class.getResourceAsStream(name);
                p = Manager.createPlayer(in, kind.equals("midi") ? "audio/midi" : "audio/x-wav");
                if (kind.equals("wav-prefetch")) {
                    p.realize();
                    p.prefetch();
                }
                p.start();
            }
            startMs += System.currentTimeMillis() - t0;
            if (p != null) {
                p.close();
            }
        }
        System.out.println(kind + ": " + n + " effects, createPlayer to sound " + (n > 0 ? startMs / n : 0)
            + " ms each");
    }
}
