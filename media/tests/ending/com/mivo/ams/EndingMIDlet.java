package com.mivo.ams;

import java.io.ByteArrayInputStream;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet that ends while a WAV player and a MIDI player (ten seconds each) still play: by
 * notifyDestroyed once both have sound out, or, with endBySession, when the session ends
 * (destroyApp). The media times at that moment go to the console as "media times WAV MIDI" (ms).
 */
public class EndingMIDlet extends MIDlet implements Runnable {
    static Player wav;
    static Player midi;
    /** Set: the MIDlet waits for the session's end instead of ending itself. */
    static boolean endBySession;
    static final Object lock = new Object();
    static boolean playing;

    protected void startApp() {
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        if (endBySession) {
            System.out.println("destroyApp at the end of the session");
            printMediaTimes();
        }
    }

    public void run() {
        try {
            wav = Manager.createPlayer(new ByteArrayInputStream(wavBytes()), "audio/x-wav");
            midi = Manager.createPlayer(new ByteArrayInputStream(midiBytes()), "audio/midi");
            wav.start();
            midi.start();
            while (wav.getMediaTime() <= 0 || midi.getMediaTime() <= 0) {
                Thread.sleep(10);
            }
        } catch (Exception e) {
            System.out.println("cannot play: " + e);
            notifyDestroyed();
            return;
        }
        if (endBySession) {
            synchronized (lock) {
                playing = true;
                lock.notifyAll();
            }
            return;
        }
        printMediaTimes();
        notifyDestroyed();
    }

    static void printMediaTimes() {
        System.out.println("media times " + wav.getMediaTime() / 1000 + " " + midi.getMediaTime() / 1000);
    }

    /** Ten seconds of an 8000 Hz 8-bit square wave. */
    static byte[] wavBytes() {
        int samples = 80000;
        byte[] b = new byte[44 + samples];
        put(b, 0, "RIFF");
        le(b, 4, 36 + samples, 4);
        put(b, 8, "WAVEfmt ");
        le(b, 16, 16, 4);
        le(b, 20, 1, 2);  // PCM
        le(b, 22, 1, 2);  // mono
        le(b, 24, 8000, 4);
        le(b, 28, 8000, 4);
        le(b, 32, 1, 2);
        le(b, 34, 8, 2);
        put(b, 36, "data");
        le(b, 40, samples, 4);
        for (int i = 0; i < samples; i++) {
            b[44 + i] = (byte) ((i / 10) % 2 == 0 ? 168 : 88);
        }
        return b;
    }

    /** One note held for ten seconds (1920 ticks of 96 per quarter at 120 beats a minute). */
    static byte[] midiBytes() {
        byte[] track = {0, (byte) 0xC0, 0, 0, (byte) 0x90, 60, 100, (byte) 0x8F, 0, (byte) 0x80, 60, 0, 0,
            (byte) 0xFF, 0x2F, 0};
        byte[] b = new byte[22 + track.length];
        put(b, 0, "MThd");
        b[7] = 6;
        b[11] = 1;  // format 0, one track
        b[13] = 96;
        put(b, 14, "MTrk");
        b[21] = (byte) track.length;
        System.arraycopy(track, 0, b, 22, track.length);
        return b;
    }

    static void put(byte[] b, int at, String s) {
        for (int i = 0; i < s.length(); i++) {
            b[at + i] = (byte) s.charAt(i);
        }
    }

    static void le(byte[] b, int at, int v, int n) {
        for (int i = 0; i < n; i++) {
            b[at + i] = (byte) (v >> (8 * i));
        }
    }
}
