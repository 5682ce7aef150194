package com.mivo.media;

import java.io.IOException;

/**
 * Does the media work of one player: owns the media source, drives the native player through
 * the native state (0 nothing open, 1 opened not ready, 2 opened and ready, 3 and 4 prefetched,
 * 5 started, 6 paused) and reports native events to its sink. Subclasses fill in the native
 * operations (the methods named *Native, query*, applyLevel, ...).
 */
public abstract class NativePlayerPeer extends MediaObject {
    PlayerEventSink sink;
    int locatorId = -1;
    MediaSource source;
    byte[] data;
    int count;
    int duration = -1;
    int level = 100;
    int mediaTime;
    int nativeState;
    int flags;

    // --- the operations subclasses provide

    protected abstract void resetNative() throws MediaLayerException;

    protected abstract boolean openReady() throws MediaLayerException;

    protected abstract void prefetchNative() throws MediaLayerException;

    protected abstract void closeNative() throws MediaLayerException;

    protected abstract boolean deallocateNative() throws MediaLayerException;

    protected abstract void openNative() throws MediaLayerException;

    protected abstract void releaseNative() throws MediaLayerException;

    protected abstract void startNative() throws MediaLayerException;

    protected abstract void resumeNative() throws MediaLayerException;

    protected abstract void pauseNative() throws MediaLayerException;

    protected abstract void stopNative() throws MediaLayerException;

    protected abstract int queryDuration() throws MediaLayerException;

    protected abstract int seekNative(int ms) throws MediaLayerException;

    protected abstract int queryMediaTime() throws MediaLayerException;

    protected abstract int applyLevel(int v) throws MediaLayerException;

    protected abstract int queryLevel() throws MediaLayerException;

    public abstract int command(int cmd, int a, boolean throwing) throws MediaLayerException;

    public void setEventSink(PlayerEventSink s) {
        sink = s;
    }

    /** The source's whole pass (parsers): metadata and checks after the header. */
    public void parseAll() throws MediaLayerException {
    }

    public void fetchMetadata(CoreBasicPlayer player) throws MediaLayerException {
    }

    public void rewindSource() throws MediaLayerException {
        if (source != null) {
            try {
                source.seek(0);
            } catch (IOException e) {
                throw new MediaLayerException(e.getMessage());
            }
        }
    }

    public int extraControls() {
        return 0;
    }

    // --- the state machine

    public synchronized void setSource(MediaSource src) throws MediaLayerException {
        if (src != null && contentType != null && !contentType.equals(src.getContentType())) {
            throw new MediaLayerException("media type mismatch");
        }
        source = src;
        duration = -1;
        reset();
    }

    public MediaSource getSource() {
        return source;
    }

    public int getNativeState() {
        return nativeState;
    }

    public synchronized void reset() throws MediaLayerException {
        resetNative();
        if (nativeState == 5 || nativeState == 6) {
            stop();
        }
        if (nativeState >= 1) {
            close();
        }
        if (source != null) {
            try {
                source.rewind();
            } catch (IOException e) {
                throw new MediaLayerException(e.getMessage());
            }
        }
        nativeState = 0;
    }

    public void open() throws MediaLayerException {
        if (nativeState != 0) {
            return;
        }
        if (source != null && source.getBuffer() != null) {
            data = source.getBuffer();
            count = data.length;
        }
        openNative();
        nativeState = 1;
        if (openReady()) {
            nativeState = 2;
        }
    }

    public void prefetch() throws MediaLayerException {
        if (nativeState == 0) {
            open();
        }
        if (nativeState == 1 || nativeState == 2) {
            prefetchNative();
            nativeState = 4;
            level = applyLevel(level);
            if (!isUnseekable() && source != null && mediaTime > 0) {
                int d = queryDuration();
                if (d > 0 && mediaTime > d) {
                    mediaTime = d;
                }
                mediaTime = seekNative(mediaTime);
            }
        }
    }

    public synchronized void start() throws MediaLayerException {
        switch (nativeState) {
            case 0:
            case 1:
            case 2:
                prefetch();
                startNative();
                break;
            case 3:
            case 4:
                startNative();
                break;
            case 6:
                resumeNative();
                break;
            default:
                return;
        }
        nativeState = 5;
    }

    public synchronized void pause() throws MediaLayerException {
        if (nativeState == 5) {
            pauseNative();
            nativeState = 6;
        }
    }

    public synchronized void stop() throws MediaLayerException {
        if (nativeState == 5 || nativeState == 6) {
            stopNative();
            nativeState = 4;
        }
    }

    public void release() throws MediaLayerException {
        if (nativeState == 5 || nativeState == 6) {
            stop();
        }
        if (nativeState >= 3) {
            if (source != null) {
                mediaTime = queryMediaTime();
            }
            deallocateNative();
            closeNative();
            nativeState = 0;
        } else if (nativeState == 2) {
            closeNative();
            nativeState = 0;
        }
    }

    public void deallocate() throws MediaLayerException {
        if (nativeState == 5 || nativeState == 6) {
            stop();
        }
        if (nativeState == 3 || nativeState == 4) {
            if (source != null) {
                mediaTime = queryMediaTime();
            }
            if (deallocateNative()) {
                nativeState = 2;
            } else {
                release();
            }
        }
    }

    public void close() throws MediaLayerException {
        if (nativeState >= 2) {
            release();
        }
        if (nativeState >= 1) {
            releaseNative();
        }
        data = null;
        count = 0;
        nativeState = 0;
    }

    public void dropSource() {
        if (source != null) {
            source.close();
        }
        source = null;
        data = null;
        count = 0;
        duration = -1;
    }

    public boolean hasSource() {
        return source != null;
    }

    public boolean isUnseekable() {
        return (flags & 1) != 0;
    }

    /** Asks the native player to play that many more passes on its own (-1 forever); false when it cannot. */
    public boolean repeatNatively(int passes) {
        return false;
    }

    /** True when an unseekable (streamed) type can still go back to its start. */
    public boolean restartsStreamed() {
        return false;
    }

    public int getDuration() throws MediaLayerException {
        if (source == null) {
            duration = 0;
            return 0;
        }
        if (duration == -1) {
            duration = queryDuration();
        }
        return duration;
    }

    public int getMediaTime() throws MediaLayerException {
        if (nativeState >= 2 && source != null) {
            mediaTime = queryMediaTime();
        }
        return mediaTime;
    }

    public synchronized int setMediaTime(int ms) throws MediaLayerException {
        if (nativeState < 2 || source == null) {
            mediaTime = ms;
        } else {
            mediaTime = seekNative(ms);
        }
        return mediaTime;
    }

    public int getLevel() throws MediaLayerException {
        if (nativeState >= 2) {
            level = queryLevel();
        }
        return level;
    }

    public synchronized int setLevel(int v) throws MediaLayerException {
        if (nativeState < 2) {
            level = v;
        } else {
            level = applyLevel(v);
        }
        return level;
    }

    public void postEvent(int code, int value) {
        deliverEvent(code, new Integer(value));
    }

    /** The state changes under the peer's lock; the sink is called outside it. */
    public void deliverEvent(int code, Object obj) {
        PlayerEventSink s;
        synchronized (this) {
            if (code == 3 && (nativeState == 5 || nativeState == 6)) {
                nativeState = 4;
            }
            s = sink;
        }
        if (s != null) {
            s.onEvent(this, code, obj);
        }
    }

    public void bindPlayer(CoreBasicPlayer player) throws MediaLayerException {
        if (source instanceof MediaParser) {
            MediaParser parser = (MediaParser) source;
            parser.setPlayer(player);
            try {
                parser.parseHeader();
            } catch (IOException e) {
                throw new MediaLayerException(e.getMessage());
            } catch (IllegalArgumentException e) {
                throw new MediaLayerException(e.getMessage());
            }
            rewindSource();
        }
    }

    public String toString() {
        return super.toString() + "[" + contentType + "]";
    }
}
