import com.nokia.mid.sound.Sound;
import com.nokia.mid.sound.SoundListener;

/** com.nokia.mid.sound.Sound: its refusals, gain, states and listener sequences. */
public class NokiaCheck implements SoundListener {
    final StringBuffer events = new StringBuffer();

    public synchronized void soundStateChanged(Sound sound, int event) {
        events.append(sound == first ? "first:" : "second:").append(event).append(' ');
        notifyAll();
    }

    /** The events since the last await, once text is among them (ms is only a safety net). */
    synchronized String await(String text, long ms) throws InterruptedException {
        long end = System.currentTimeMillis() + ms;
        while (events.toString().indexOf(text) < 0 && System.currentTimeMillis() < end) {
            wait(50);
        }
        String s = events.toString().trim();
        events.setLength(0);
        return s;
    }

    Sound first;

    static String failure(Throwable t) {
        String name = t.getClass().getName();
        return name.substring(name.lastIndexOf('.') + 1) + ": " + t.getMessage();
    }

    interface Call {
        void run() throws Exception;
    }

    static void attempt(String what, Call c) {
        try {
            c.run();
            System.out.println(what + ": ok");
        } catch (Throwable t) {
            System.out.println(what + ": " + failure(t));
        }
    }

    void run() throws Exception {
        attempt("new Sound(440, 0)", new Call() {
            public void run() {
                new Sound(440, 0);
            }
        });
        attempt("new Sound(-1, 100)", new Call() {
            public void run() {
                new Sound(-1, 100);
            }
        });
        final Sound s = new Sound(440, 100);
        attempt("init(440, 0)", new Call() {
            public void run() {
                s.init(440, 0);
            }
        });
        attempt("init(-1, 100)", new Call() {
            public void run() {
                s.init(-1, 100);
            }
        });
        attempt("init(null, 5)", new Call() {
            public void run() {
                s.init(null, Sound.FORMAT_WAV);
            }
        });
        attempt("FORMAT_WAV of other bytes", new Call() {
            public void run() {
                new Sound(new byte[] {'O', 'g', 'g', 'S'}, Sound.FORMAT_WAV);
            }
        });
        attempt("type 3", new Call() {
            public void run() {
                new Sound(new byte[] {'R', 'I', 'F', 'F'}, 3);
            }
        });
        attempt("play(-1)", new Call() {
            public void run() {
                s.play(-1);
            }
        });
        attempt("getConcurrentSoundCount(2)", new Call() {
            public void run() {
                Sound.getConcurrentSoundCount(2);
            }
        });
        System.out.println("concurrent 1 and 5: " + Sound.getConcurrentSoundCount(1) + " "
                + Sound.getConcurrentSoundCount(5) + ", formats " + Sound.getSupportedFormats().length);
        s.play(255);
        s.play(300);
        System.out.println("after play(255) and play(300): state " + s.getState());
        s.setGain(300);
        System.out.print("gain 300 -> " + s.getGain());
        s.setGain(-5);
        System.out.print(", -5 -> " + s.getGain());
        s.release();
        System.out.println(", after release " + s.getGain() + ", state " + s.getState());

        Sound silent = new Sound(0, 500);
        silent.play(1);
        System.out.println("frequency 0: state " + silent.getState());
        silent.release();

        // A tone of 300 ms: started, then stopped at its end.
        first = new Sound(880, 300);
        first.setSoundListener(this);
        first.play(1);
        System.out.println("tone: " + await("first:1", 60000) + ", state " + first.getState());

        // A second Sound stops and closes the first one's player.
        first.play(0);
        await("first:0", 60000);
        Sound second = new Sound(new byte[] {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, (byte) 0xF4, 'M', 'T',
            'r', 'k', 0, 0, 0, 12, 0, (byte) 0x90, 60, 100, (byte) 0x83, 0x74, 60, 0, 0, (byte) 0xFF, 0x2F, 0},
            Sound.FORMAT_WAV);
        second.setSoundListener(this);
        second.play(1);
        System.out.println("second sound: " + await("second:1", 60000) + ", first's state " + first.getState());
        first.release();
        second.release();
        // Both releases are told; the second's comes last.
        System.out.println("released: " + await("second:3", 60000));
    }

    public static void main(String[] args) throws Exception {
        new NokiaCheck().run();
        System.out.println("done");
        System.exit(0);
    }
}
