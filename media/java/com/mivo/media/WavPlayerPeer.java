package com.mivo.media;

import java.io.IOException;

/** The peer of "audio/x-wav": streams the PCM of its WAV parser to the native PCM player. */
public class WavPlayerPeer extends StreamingPlayerPeer {
    public WavPlayerPeer() {
        super(3);
    }

    private WavParser parser() {
        return (WavParser) source;
    }

    protected int queryDuration() {
        if (source == null) {
            return 0;
        }
        try {
            return parser().durationMs();
        } catch (IOException e) {
            return 0;
        } catch (IllegalArgumentException e) {
            return 0;
        }
    }

    protected void prefetchNative() throws MediaLayerException {
        WavParser p = parser();
        if (p == null) {
            return;  // nothing to play yet
        }
        int length;
        try {
            length = p.dataLength();
        } catch (IOException e) {
            throw new MediaLayerException(e.getMessage());
        } catch (IllegalArgumentException e) {
            throw new MediaLayerException(e.getMessage());
        }
        setFormat(p.channels, p.sampleRate, p.bitsPerSample);
        command(14, length, false);
    }

    protected int seekNative(int ms) throws MediaLayerException {
        if (ms < 0) {
            throw new MediaLayerException();
        }
        return restartStream(ms);
    }

    protected void seekSource(int ms) throws MediaLayerException {
        try {
            parser().seekTime(ms);
        } catch (IOException e) {
            throw new MediaLayerException(e.getMessage());
        } catch (IllegalArgumentException e) {
            throw new MediaLayerException(e.getMessage());
        }
    }

    /** Streamed, yet its feeder can send it back to its start at any time. */
    public boolean restartsStreamed() {
        return true;
    }

    protected int readSource(byte[] b, int off, int len) throws IOException {
        return parser().read(b, off, len);
    }

    protected int bytesToPlay() {
        try {
            return parser().dataLength();
        } catch (IOException e) {
            return -1;
        } catch (IllegalArgumentException e) {
            return -1;
        }
    }

    public void rewindSource() throws MediaLayerException {
        if (source != null) {
            try {
                parser().seekTime(0);
            } catch (IOException e) {
                throw new MediaLayerException(e.getMessage());
            } catch (IllegalArgumentException e) {
                throw new MediaLayerException(e.getMessage());
            }
        }
    }
}
