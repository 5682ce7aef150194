package mivomedia;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.ToneControl;
import javax.microedition.midlet.MIDlet;

/**
 * Plays a WAV file (looped twice), a tone sequence and a MIDI file one after the other while its
 * Canvas animates, and traces the players' events; then loops the WAV file until the Canvas has
 * painted ten frames during its play (the animation goes on while a player plays). Last it leaves
 * two players over its own DataSources unclosed (one realized, one not): the MIDlet's end
 * disconnects both.
 */
public class MediaMIDlet extends MIDlet implements PlayerListener, Runnable {
    final Object lock = new Object();
    int frames;
    int painted;
    int ends;
    String current = "";

    class Animation extends Canvas {
        protected void paint(Graphics g) {
            g.setColor(0);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0x00FF00);
            int x = (frames * 7) % Math.max(1, getWidth() - 20);
            g.fillRect(x, getHeight() / 2, 20, 20);
            synchronized (lock) {
                painted++;
                lock.notifyAll();
            }
        }
    }

    Animation canvas;

    protected void startApp() {
        canvas = new Animation();
        Display.getDisplay(this).setCurrent(canvas);
        new Thread(this).start();
        new Thread(new Runnable() {
            public void run() {
                while (canvas != null) {
                    synchronized (lock) {
                        frames++;
                    }
                    canvas.repaint();
                    try {
                        Thread.sleep(40);
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }
        }).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        canvas = null;
    }

    public void playerUpdate(Player p, String event, Object data) {
        if (event.equals(STARTED) || event.equals(END_OF_MEDIA) || event.equals(CLOSED)) {
            System.out.println(current + ": " + event);
        }
        if (event.equals(END_OF_MEDIA) || event.equals(CLOSED)) {
            synchronized (lock) {
                ends++;
                lock.notifyAll();
            }
        }
    }

    void play(String name, Player p, int loops) throws Exception {
        current = name;
        p.addPlayerListener(this);
        p.realize();
        p.setLoopCount(loops);
        synchronized (lock) {
            ends = 0;
        }
        p.start();
        awaitEnds(loops);
        p.close();
        // "closed" is printed under this player's name before the next one starts.
        awaitEnds(loops + 1);
    }

    /** Until n ends of media and closes were told (a minute at most, should one never come). */
    void awaitEnds(int n) throws InterruptedException {
        synchronized (lock) {
            long end = System.currentTimeMillis() + 60000;
            while (ends < n && System.currentTimeMillis() < end) {
                lock.wait(100);
            }
        }
    }

    public void run() {
        try {
            play("wav", Manager.createPlayer(new ByteArrayInputStream(wav()), "audio/x-wav"), 2);
            Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
            tone.realize();
            ((ToneControl) tone.getControl("ToneControl")).setSequence(new byte[] {ToneControl.VERSION, 1, 67, 8,
                69, 8, 71, 8});
            play("tone", tone, 1);
            play("midi", Manager.createPlayer(new ByteArrayInputStream(midi()), "audio/midi"), 1);
            System.out.println("animated while playing: " + paintsWhilePlaying(10));
            Manager.createPlayer(new LeftOpenSource("realized", wav())).realize();
            Manager.createPlayer(new LeftOpenSource("unrealized", wav()));
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        notifyDestroyed();
    }

    /**
     * Whether the Canvas painted n frames while a looping player kept playing: the wait is on the
     * frames, however long they take, and the player plays until they came.
     */
    boolean paintsWhilePlaying(int n) throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(wav()), "audio/x-wav");
        p.realize();
        p.setLoopCount(-1);
        p.start();
        synchronized (lock) {
            int start = painted;
            while (painted - start < n) {
                lock.wait();
            }
        }
        boolean playing = p.getState() == Player.STARTED;
        p.close();
        return playing;
    }

    /** 0.5 s of a 16-bit mono 8000 Hz square wave. */
    static byte[] wav() {
        int samples = 4000;
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        ascii(o, "RIFF");
        le32(o, 36 + 2 * samples);
        ascii(o, "WAVEfmt ");
        le32(o, 16);
        le16(o, 1);
        le16(o, 1);
        le32(o, 8000);
        le32(o, 16000);
        le16(o, 2);
        le16(o, 16);
        ascii(o, "data");
        le32(o, 2 * samples);
        for (int i = 0; i < samples; i++) {
            le16(o, (i / 10) % 2 == 0 ? 8000 : -8000);
        }
        return o.toByteArray();
    }

    /** Two notes of half a second each. */
    static byte[] midi() {
        return new byte[] {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, (byte) 0xF4, 'M', 'T', 'r', 'k', 0, 0,
            0, 21, 0, (byte) 0x90, 64, 100, (byte) 0x81, 0x7A, (byte) 0x80, 64, 64, 0, (byte) 0x90, 67, 100,
            (byte) 0x81, 0x7A, 67, 0, 0, (byte) 0xFF, 0x2F, 0};
    }

    static void le32(ByteArrayOutputStream o, int v) {
        le16(o, v);
        le16(o, v >> 16);
    }

    static void le16(ByteArrayOutputStream o, int v) {
        o.write(v);
        o.write(v >> 8);
    }

    static void ascii(ByteArrayOutputStream o, String s) {
        for (int i = 0; i < s.length(); i++) {
            o.write(s.charAt(i));
        }
    }
}
