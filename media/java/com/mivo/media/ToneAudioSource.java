package com.mivo.media;

import java.io.IOException;

/** The rendered PCM of a tone sequence as a byte source: ToneSequence.SAMPLE_RATE, 16-bit mono. */
final class ToneAudioSource implements ByteSource {
    static final int BYTES_PER_MS = 2 * ToneSequence.SAMPLES_PER_MS;

    final ToneSequence sequence;
    ToneNote current;

    ToneAudioSource(ToneSequence sequence) {
        this.sequence = sequence;
    }

    public void reset() {
        sequence.resetCursor();
        sequence.samplesDone = 0;
        current = null;
    }

    public void close() {
        // rendered on demand: nothing to let go
    }

    public int blockSize() {
        return 1024;
    }

    public void seek(int position) {
        int ms = position / BYTES_PER_MS;
        int s = sequence.seekTime(ms);
        current = null;
        sequence.samplesDone = 0;
        if (s != ms) {
            current = sequence.nextNote();
            if (current != null) {
                sequence.samplesDone = (long) (ms - s) * ToneSequence.SAMPLES_PER_MS;
                sequence.startNote(current);
            }
        }
    }

    public int read(byte[] buffer, int offset, int length) throws IOException {
        if (current == null) {
            current = sequence.nextNote();
            if (current == null) {
                return -1;
            }
        }
        int n = sequence.render(buffer, offset, length, current);
        if (sequence.samplesDone == 0) {
            current = null;  // the note is complete
        }
        return n;
    }
}
