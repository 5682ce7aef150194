package com.mivo.media;

import java.io.IOException;

/**
 * The peer of tone sequences: renders its sequence to PCM (a synthesized WAV source) and leaves
 * the playing to an inner WAV peer, whose events it passes on as its own.
 */
public class TonePlayerPeer extends NativePlayerPeer {
    final NativePlayerPeer inner;

    public TonePlayerPeer() {
        inner = MediaManager.createPeer("audio/x-wav");
        flags = inner.flags;
    }

    protected void resetNative() throws MediaLayerException {
        inner.reset();
    }

    protected boolean openReady() {
        return false;
    }

    protected void prefetchNative() throws MediaLayerException {
        if (source != null) {
            inner.prefetch();
        }
    }

    protected void closeNative() throws MediaLayerException {
        inner.release();
    }

    protected boolean deallocateNative() throws MediaLayerException {
        inner.deallocate();
        return false;
    }

    protected void openNative() throws MediaLayerException {
        if (source == null) {
            return;
        }
        try {
            WavParser wav = ((ToneSequence) source).toWav();
            inner.setSource(wav);
            inner.open();
        } catch (IOException e) {
            throw new MediaLayerException(e.getMessage());
        } catch (IllegalArgumentException e) {
            throw new MediaLayerException(e.getMessage());
        }
    }

    protected void releaseNative() throws MediaLayerException {
        inner.close();
    }

    protected void startNative() throws MediaLayerException {
        inner.start();
    }

    protected void resumeNative() throws MediaLayerException {
        inner.start();
    }

    protected void pauseNative() throws MediaLayerException {
        inner.pause();
    }

    protected void stopNative() throws MediaLayerException {
        inner.stop();
    }

    protected int queryDuration() throws MediaLayerException {
        return source == null ? 0 : inner.getDuration();
    }

    protected int seekNative(int ms) throws MediaLayerException {
        return inner.setMediaTime(ms);
    }

    protected int queryMediaTime() throws MediaLayerException {
        return inner.getMediaTime();
    }

    protected int applyLevel(int v) throws MediaLayerException {
        return inner.setLevel(v);
    }

    protected int queryLevel() throws MediaLayerException {
        return inner.getLevel();
    }

    public void setEventSink(PlayerEventSink s) {
        super.setEventSink(s);
        inner.setEventSink(new PlayerEventRelay(this));
    }

    public int command(int cmd, int a, boolean throwing) throws MediaLayerException {
        return inner.command(cmd, a, throwing);
    }

    public void rewindSource() throws MediaLayerException {
        if (source instanceof ToneSequence) {
            ((ToneSequence) source).resetCursor();
        }
    }

    public void dropSource() {
        inner.dropSource();
        super.dropSource();
    }
}
