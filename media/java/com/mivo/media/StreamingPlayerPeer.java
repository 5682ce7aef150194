package com.mivo.media;

import com.mivo.vm.VmThread;
import java.io.IOException;

/**
 * A peer that hands the data of its source to a native player and feeds it from a thread of its
 * own. The feeder writes one chunk at a time (the native side takes one chunk in flight and makes
 * the writer wait for the next), marks the end of the stream, and, while playing, asks whether
 * everything played: then it posts end of media with the media time. The feeder starts with the
 * player's first start; a type the native player takes whole at its creation (MIDI) has none.
 */
public class StreamingPlayerPeer extends NativePlayerPeer implements Runnable {
    static final int LARGEST_BLOCK = 715827882;  // 2^31 / 3: a third of it must still fit an int
    static final int DEFAULT_BUFFER = 10240;

    final Object lock = new Object();
    final NativePlayerHandle handle;
    boolean consumed;
    final int typeCode;
    Thread feeder;
    boolean closing;
    boolean feeding;
    boolean playing;
    int restartMs = -1;  // where the feeder moves the source before its next read (-1: stays)
    // The PCM block the open read is still the stream's head (nothing moved the source since):
    // it goes to the native player with the format at prefetch, and the first start plays on
    // from it instead of reading (or, for a tone, synthesizing) it once more.
    boolean headKept;
    int feedChunk;  // the bytes the feeder reads for one write
    boolean fed;    // the native player takes the source in chunks from the feeder

    public StreamingPlayerPeer(int typeCode) {
        this.typeCode = typeCode;
        handle = new NativePlayerHandle(typeCode, this);
        flags = MediaNatives.capability(handle, 204);
    }

    public int getNativeId() {
        synchronized (handle) {
            return handle.id;
        }
    }

    public int command(int cmd, int a, boolean throwing) throws MediaLayerException {
        int r = MediaNatives.command(handle, cmd, a);
        if (throwing && r == -1) {
            throw new MediaLayerException();
        }
        return r;
    }

    /** The command without failure: -1 and -2 stay results. */
    int commandQuiet(int cmd, int a) {
        return MediaNatives.command(handle, cmd, a);
    }

    public synchronized void setSource(MediaSource src) throws MediaLayerException {
        super.setSource(src);
        if (typeCode != 3 && handle.type != 2 && src != null) {
            src.clearMark();
        }
    }

    protected void resetNative() throws MediaLayerException {
        command(1, 0, true);
    }

    protected boolean openReady() throws MediaLayerException {
        // The PCM player would keep nothing of the first block handed over here (it gets it with
        // its format at prefetch): it is not copied over for nothing.
        int r = MediaNatives.create(handle, data, typeCode == 3 ? 0 : count);
        if (r == 0) {
            if (typeCode == 3) {
                synchronized (lock) {
                    headKept = count > 0;
                }
            } else {
                count = 0;
            }
            return true;
        }
        if (r == -1) {
            return false;
        }
        throw new MediaLayerException();
    }

    protected void prefetchNative() throws MediaLayerException {
        setFormat(0, 0, 0);
    }

    /**
     * The native format set-up (PCM: channels, rate and bits) with the opener's first data (the
     * stream's head, which the first start then plays on from). Once the feeder runs, the buffer
     * is the feeder's: a chunk it holds belongs to the stream and its generation, and handed over
     * here (a prefetch after deallocate) it would play stale.
     */
    void setFormat(int channels, int rate, int bits) throws MediaLayerException {
        byte[] first = null;
        int n = 0;
        synchronized (lock) {
            if (feeder == null) {
                first = data;
                n = count;
                count = 0;
            }
        }
        int r = MediaNatives.setFormat(handle, channels, rate, bits, first, n);
        if (r != 0) {
            throw new MediaLayerException();
        }
    }

    private void stopFeeder() throws MediaLayerException {
        Thread t;
        synchronized (lock) {
            closing = true;
            feeding = false;
            playing = false;
            lock.notifyAll();
        }
        command(2, 0, true);
        synchronized (lock) {
            while (feeder != null && feeder != Thread.currentThread()) {
                try {
                    lock.wait();
                } catch (InterruptedException ignored) {
                    // waits on
                }
            }
        }
    }

    protected void closeNative() throws MediaLayerException {
        stopFeeder();
    }

    protected void releaseNative() throws MediaLayerException {
        stopFeeder();
    }

    protected boolean deallocateNative() throws MediaLayerException {
        if (restartsStreamed()) {
            // The next start plays the stream from its head (startNative rewinds it): what the
            // native player and the feeder still hold of this pass goes now, or it would sound
            // first, and the clock counts from 0 again.
            restartStream(0);
        }
        return command(15, 0, true) == 0;
    }

    protected void openNative() throws MediaLayerException {
        if (source == null) {
            return;
        }
        // Parsing may have read the source already: the native side gets it from its start.
        rewindSource();
        synchronized (lock) {
            if (feeder != null) {
                throw new MediaLayerException();
            }
            feeding = false;
            closing = false;
        }
        int n = MediaNatives.capability(handle, 205);
        if (n <= 0) {
            n = source.blockSize();
        }
        int size;
        if (n < LARGEST_BLOCK) {
            // A short effect gets a buffer of its own length, not a whole block: games hold a
            // prefetched player for every sound they have.
            int left = bytesToPlay();
            size = left >= 0 && left < n ? left + 1 : n;
            feedChunk = n / 3;
        } else {
            int total = source.getLength();
            size = total > 0 ? total + 1 : DEFAULT_BUFFER;
        }
        data = new byte[size];
        count = 0;
        feeding = true;
        try {
            fill(n);
        } catch (IOException e) {
            throw new MediaLayerException(e.getMessage());
        } catch (RuntimeException e) {
            // a format error, or an application's stream that failed
            throw new MediaLayerException(e.getMessage());
        }
        if (count == -1) {
            throw new MediaLayerException();
        }
        feeding = false;
        // The native player takes the whole source at its creation (MIDI): nothing is left to
        // feed. A streamed one is fed from its first start on (startFeeder).
        fed = n < LARGEST_BLOCK;
    }

    /**
     * The feeder, started with the first start: a player prefetched and never started (games
     * prefetch every sound they have) holds no thread of the VM's table, which a few dozen such
     * players would fill. A table that is full is this start's failure, not the program's Error.
     */
    private void startFeeder() throws MediaLayerException {
        synchronized (lock) {
            if (feeder != null || !fed) {
                return;
            }
        }
        Thread t = new Thread(this);
        // The feeder serves the player, not the program: a program whose own threads ended
        // ends, though a player it never closed still waits to be fed.
        VmThread.markService(t);
        synchronized (lock) {
            feeder = t;
        }
        try {
            t.start();
        } catch (OutOfMemoryError e) {
            synchronized (lock) {
                feeder = null;
            }
            throw new MediaLayerException(e.getMessage());
        } catch (RuntimeException e) {
            synchronized (lock) {
                feeder = null;
            }
            throw e;
        }
    }

    /** Reads up to max bytes into the buffer (growing it by half when full). */
    void fill(int max) throws IOException {
        consumed = true;
        int pos = 0;
        int r;
        do {
            if (pos == data.length) {
                byte[] grown = new byte[Math.max((3 * pos) / 2, pos + 1)];
                System.arraycopy(data, 0, grown, 0, pos);
                data = grown;
            }
            r = readSource(data, pos, data.length - pos);
            if (r > 0) {
                pos += r;
            }
        } while (!closing && feeding && r > 0 && pos < max);
        count = pos > 0 ? pos : -1;
    }

    /** True (once) when the stream's head the open read is what plays first (headKept). */
    private boolean takeKeptHead() {
        synchronized (lock) {
            boolean kept = headKept;
            headKept = false;
            return kept;
        }
    }

    private void requestFeeding() {
        synchronized (lock) {
            feeding = true;
            lock.notifyAll();
        }
    }

    private void setPlaying(boolean p) {
        synchronized (lock) {
            playing = p;
            lock.notifyAll();
        }
    }

    protected void startNative() throws MediaLayerException {
        if (typeCode == 3 && !takeKeptHead()) {
            rewindSource();
            count = 0;
        }
        startFeeder();
        requestFeeding();
        // The feeder hands over its first chunk when this thread gives way: a yield lets it do
        // so before the sound starts, where a sleep would hold the game's frame for its length.
        Thread.yield();
        command(3, 0, true);
        setPlaying(true);
    }

    protected void resumeNative() throws MediaLayerException {
        requestFeeding();
        command(3, 0, true);
        setPlaying(true);
    }

    protected void pauseNative() throws MediaLayerException {
        synchronized (lock) {
            feeding = false;
            playing = false;
            lock.notifyAll();
        }
        command(4, 0, true);
    }

    protected void stopNative() throws MediaLayerException {
        synchronized (lock) {
            feeding = false;
            playing = false;
            lock.notifyAll();
        }
        command(5, 0, true);
    }

    protected int queryDuration() throws MediaLayerException {
        if (nativeState < 2) {
            return -1;
        }
        return command(6, 0, false);
    }

    protected int seekNative(int ms) throws MediaLayerException {
        return command(8, ms, true);
    }

    /**
     * Sends a streamed source back to ms, in any state, with the feeder alive: the feeder alone
     * reads the source, so it moves it before its next read; here the native player drops what
     * it queued and counts from ms, which also wakes a write or an end-of-stream wait of the
     * feeder, whose chunk then goes as stale. A started player plays on from there.
     */
    int restartStream(int ms) throws MediaLayerException {
        synchronized (lock) {
            headKept = false;
            restartMs = ms;
            synchronized (handle) {
                handle.generation++;
            }
            lock.notifyAll();
        }
        command(8, ms, true);
        return ms;
    }

    /** The feeder's move of the source to ms (streamed types that can move say how). */
    protected void seekSource(int ms) throws MediaLayerException {
        rewindSource();
    }

    /**
     * The restart asked for, on the feeder: the source moved, nothing read before kept, and what
     * the native player took meanwhile dropped again (a write may have slipped in just as the
     * restart was asked). Answers the stream's generation the next chunk belongs to.
     */
    private int applyRestart() {
        int ms;
        int generation;
        synchronized (lock) {
            ms = restartMs;
            restartMs = -1;
            synchronized (handle) {
                generation = handle.generation;
            }
        }
        if (ms >= 0) {
            count = 0;
            try {
                seekSource(ms);
                command(8, ms, true);
            } catch (MediaLayerException e) {
                count = -1;  // a source that cannot move back ends the sound here
            }
        }
        return generation;
    }

    private boolean restartAsked() {
        synchronized (lock) {
            return restartMs >= 0;
        }
    }

    protected int queryMediaTime() throws MediaLayerException {
        return command(7, 0, false);
    }

    protected int applyLevel(int v) throws MediaLayerException {
        return command(10, v, true);
    }

    protected int queryLevel() throws MediaLayerException {
        return command(9, 0, true);
    }

    public void parseAll() throws MediaLayerException {
        if (handle.type == 2 && source instanceof MediaParser) {
            try {
                ((MediaParser) source).parseAll();
            } catch (IOException e) {
                throw new MediaLayerException(e.getMessage());
            } catch (IllegalArgumentException e) {
                throw new MediaLayerException(e.getMessage());
            }
        }
    }

    /** The native players report no metadata of their own (command 18 answers no pairs). */
    public void fetchMetadata(CoreBasicPlayer player) throws MediaLayerException {
    }

    public int extraControls() {
        int r = commandQuiet(17, 0);
        return r == -1 || r == -2 ? 0 : r;
    }

    protected int readSource(byte[] b, int off, int len) throws IOException {
        return source.read(b, off, len);
    }

    /** The bytes the stream plays from its start, -1 when not known. */
    protected int bytesToPlay() {
        return -1;
    }

    /** The feeder. */
    public void run() {
        for (;;) {
            synchronized (lock) {
                if (closing) {
                    feeder = null;
                    lock.notifyAll();
                    return;
                }
                while (!feeding && !closing && !playing) {
                    try {
                        lock.wait();
                    } catch (InterruptedException ignored) {
                        // looks at the flags again
                    }
                }
                if (closing) {
                    continue;
                }
            }
            int generation = applyRestart();
            if (count == 0) {
                try {
                    fill(feedChunk);
                } catch (IOException e) {
                    count = -1;  // the sound ends with what was read before the failure
                } catch (RuntimeException e) {
                    // An application's stream that throws: the same end, and this thread lives
                    // on, as closing waits for it.
                    count = -1;
                }
            }
            if (count < 0) {
                MediaNatives.write(handle, null, 0, 1, generation);
                if (restartAsked()) {
                    continue;
                }
                feeding = false;
                if (playing) {
                    int r = commandQuiet(12, 0);
                    if (restartAsked()) {
                        // Sent back while its end played out: no end of media, it plays on.
                        synchronized (lock) {
                            feeding = playing;
                        }
                        continue;
                    }
                    if (r != -2 && playing) {
                        postEvent(3, commandQuiet(7, 0));
                    }
                    playing = false;
                }
                continue;
            }
            MediaNatives.write(handle, data, count, 0, generation);
            count = 0;
        }
    }
}
