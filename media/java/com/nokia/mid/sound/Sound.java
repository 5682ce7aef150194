package com.nokia.mid.sound;

import java.io.ByteArrayInputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.control.VolumeControl;

import com.mivo.media.MidiFileWriter;
import com.mivo.media.nokia.NokiaPlayerListener;
import com.mivo.media.nokia.NokiaToneToMidi;

/**
 * The Nokia UI sound: a tone (frequency and duration), a Smart Messaging ringing tone or WAV (or
 * MIDI) file bytes, played through a media Player. One Sound plays at a time in the whole VM.
 */
public class Sound {
    public static final int FORMAT_TONE = 1;
    public static final int FORMAT_WAV = 5;
    public static final int SOUND_PLAYING = 0;
    public static final int SOUND_STOPPED = 1;
    public static final int SOUND_UNINITIALIZED = 3;

    static final int DEFAULT_GAIN = 166;
    static final int MAX_TONE_MS = 0x0FFFFFFF;
    static final int[] SUPPORTED_FORMATS = {FORMAT_TONE, FORMAT_WAV};

    static Player current;
    static final Object LOCK = new Object();

    byte[] data;
    boolean initialized;
    String contentType;
    boolean silent;
    int type;
    int loop;
    Player player;
    NokiaPlayerListener playerListener;
    NokiaToneToMidi converter;
    int gain;

    public Sound(int freq, long duration) {
        playerListener = new NokiaPlayerListener();
        converter = new NokiaToneToMidi();
        gain = DEFAULT_GAIN;
        loop = 1;
        if (duration <= 0) {
            throw new IllegalArgumentException("duration: negative or zero.");
        }
        setTone(freq, duration);
    }

    public Sound(byte[] data, int type) {
        playerListener = new NokiaPlayerListener();
        converter = new NokiaToneToMidi();
        gain = DEFAULT_GAIN;
        loop = 1;
        setData(data, type);
    }

    public void init(int freq, long duration) {
        if (duration <= 0) {
            throw new IllegalArgumentException("duration: negative or zero");
        }
        if (freq < 0) {
            throw new IllegalArgumentException("freq: not in given range");
        }
        release();
        player = null;
        setTone(freq, duration);
    }

    public void init(byte[] data, int type) {
        if (data == null) {
            throw new NullPointerException("the data is null.");
        }
        release();
        player = null;
        setData(data, type);
    }

    private void setTone(int freq, long duration) {
        if (freq < 0) {
            throw new IllegalArgumentException("freq: not in given range");
        }
        silent = freq == 0;
        contentType = "audio/midi";
        type = FORMAT_TONE;
        MidiFileWriter writer = new MidiFileWriter(1);
        writer.controlChange(0, 7, 127);
        writer.programChange(0, 75);
        writer.note(0, MidiFileWriter.noteForFrequency(freq), 64, (int) Math.min(duration, MAX_TONE_MS));
        data = writer.toByteArray();
        initialized = true;
    }

    private void setData(byte[] bytes, int t) {
        if (bytes == null) {
            throw new NullPointerException("the data is null.");
        }
        if (t == FORMAT_TONE) {
            data = converter.convert(bytes);
            contentType = "audio/midi";
        } else if (t == FORMAT_WAV) {
            data = new byte[bytes.length];
            System.arraycopy(bytes, 0, data, 0, bytes.length);
            if (startsWith(data, "RIFF")) {
                contentType = "audio/x-wav";
            } else if (startsWith(data, "MThd")) {
                contentType = "audio/midi";
            } else {
                throw new IllegalArgumentException("error data.");
            }
        } else {
            throw new IllegalArgumentException("unsupported type.");
        }
        silent = false;
        type = t;
        initialized = true;
    }

    private static boolean startsWith(byte[] b, String s) {
        if (b.length < s.length()) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            if (b[i] != s.charAt(i)) {
                return false;
            }
        }
        return true;
    }

    public void play(int loop) {
        this.loop = loop;
        if (loop < 0) {
            throw new IllegalArgumentException("loop: negative");
        }
        if (loop >= 255 || !initialized) {
            return;
        }
        synchronized (LOCK) {
            if (player != null) {
                if (playerListener.hasListener() && player.getState() == Player.STARTED) {
                    playerListener.notifyState(SOUND_STOPPED);
                }
                playerListener.disable();
                if (player.getState() != Player.CLOSED) {
                    player.removePlayerListener(playerListener);
                    player.close();
                }
            }
            try {
                player = Manager.createPlayer(new ByteArrayInputStream(data), contentType);
                if (playerListener.hasListener()) {
                    player.addPlayerListener(playerListener);
                }
                player.realize();
                playerListener.enable();
                player.setLoopCount(loop == 0 ? Integer.MAX_VALUE : loop);
                VolumeControl vc = (VolumeControl) player.getControl("VolumeControl");
                if (vc != null) {
                    vc.setLevel(gain * 100 / 255);
                }
                makeCurrent();
                if (!silent) {
                    player.start();
                }
            } catch (Exception e) {
                throw new IllegalArgumentException("The sound values/data is illegal or corrupt");
            }
        }
    }

    /** The previous current player stops and closes; this one becomes current. */
    private void makeCurrent() {
        if (current != null && current != player) {
            if (current.getState() == Player.STARTED) {
                try {
                    current.stop();
                } catch (Exception ignored) {
                    // closed next
                }
            }
            if (current.getState() != Player.CLOSED) {
                current.close();
            }
        }
        current = player;
    }

    public void stop() {
        if (player == null) {
            return;
        }
        synchronized (LOCK) {
            if (player.getState() != Player.CLOSED) {
                try {
                    player.stop();
                } catch (Exception ignored) {
                    // stopped as far as it goes
                }
                if (current == player) {
                    current = null;
                }
            }
        }
    }

    public void resume() {
        if (player == null) {
            return;
        }
        synchronized (LOCK) {
            int state = player.getState();
            if (state == Player.CLOSED || state == Player.STARTED) {
                return;
            }
            if (type == FORMAT_TONE) {
                play(loop);
                return;
            }
            makeCurrent();
            if (!silent) {
                try {
                    player.start();
                } catch (Exception ignored) {
                    // the state tells
                }
            }
        }
    }

    public void release() {
        gain = DEFAULT_GAIN;
        if (!initialized) {
            return;
        }
        initialized = false;
        synchronized (LOCK) {
            if (player == null) {
                if (playerListener.hasListener()) {
                    playerListener.notifyState(SOUND_UNINITIALIZED);
                }
                return;
            }
            if (player.getState() != Player.CLOSED) {
                player.removePlayerListener(playerListener);
                playerListener.disable();
                try {
                    player.stop();
                } catch (Exception ignored) {
                    // closed next
                }
                player.close();
            }
            playerListener.notifyState(SOUND_UNINITIALIZED);
            if (current == player) {
                current = null;
            }
        }
    }

    public int getState() {
        if (player == null) {
            return initialized ? SOUND_STOPPED : SOUND_UNINITIALIZED;
        }
        synchronized (LOCK) {
            int state = player.getState();
            if (state == Player.CLOSED) {
                return SOUND_UNINITIALIZED;
            }
            return state == Player.STARTED ? SOUND_PLAYING : SOUND_STOPPED;
        }
    }

    public void setGain(int gain) {
        this.gain = gain < 0 ? 0 : gain > 255 ? 255 : gain;
    }

    public int getGain() {
        return gain;
    }

    public void setSoundListener(SoundListener l) {
        playerListener.setSoundListener(this, l);
        synchronized (LOCK) {
            if (player != null && player.getState() != Player.CLOSED) {
                player.removePlayerListener(playerListener);
                player.addPlayerListener(playerListener);
            }
        }
    }

    public static int getConcurrentSoundCount(int type) {
        if (type != FORMAT_TONE && type != FORMAT_WAV) {
            throw new IllegalArgumentException("unsupported type.");
        }
        return 1;
    }

    public static int[] getSupportedFormats() {
        return SUPPORTED_FORMATS;
    }
}
