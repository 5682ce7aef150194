package com.mivo.media;

import com.mivo.vm.AsyncNative;

/**
 * The native player layer and the wrappers the peers call. Natives that may wait run in the
 * blocking loop of AsyncNative; the value kept is the one of the last issue. Each wrapper keeps
 * the native id in the peer's handle and registers it with MediaManager, so native events
 * addressed to the id reach the peer.
 */
public final class MediaNatives {
    private MediaNatives() {
    }

    static native int command(int id, int cmd, int a);

    static native int capability(int type, int what);

    static native int create(int type, byte[] data, int count);

    static native int setFormat(int id, int channels, int rate, int bits, byte[] data, int count);

    static native int streamWrite(int id, byte[] data, int length, int flag);

    static native void shortEvent(int id, int status, int data1, int data2);

    static native int longEvent(int id, byte[] data, int offset, int length);

    static native int start();

    static native int stop();

    /** Command cmd on the handle's player: -2 without a player; command 2 drops the id first. */
    static int command(NativePlayerHandle handle, int cmd, int a) {
        int id;
        synchronized (handle) {
            id = handle.id;
            if (cmd == 2 && id != 0) {
                handle.id = 0;
                MediaManager.unregister(id);
            }
        }
        if (id == 0) {
            return -2;
        }
        int r = 0;
        while (AsyncNative.step()) {
            r = command(id, cmd, a);
        }
        return r;
    }

    static int capability(NativePlayerHandle handle, int what) {
        return capability(handle.type, what);
    }

    /** 0 when a player was made (its id registered), -2 on failure. */
    static int create(NativePlayerHandle handle, byte[] data, int count) throws MediaLayerException {
        int id = 0;
        while (AsyncNative.step()) {
            id = create(handle.type, data, count);
        }
        if (id <= 0) {
            return -2;
        }
        synchronized (handle) {
            handle.id = id;
        }
        MediaManager.register(id, handle.owner);
        return 0;
    }

    /** 0, or -1 on failure. */
    static int setFormat(NativePlayerHandle handle, int channels, int rate, int bits, byte[] data, int count) {
        int id;
        synchronized (handle) {
            id = handle.id;
        }
        int r = 0;
        while (AsyncNative.step()) {
            r = setFormat(id, channels, rate, bits, data, count);
        }
        return r != 0 ? 0 : -1;
    }

    /**
     * Flag 0 data, 1 end of stream, -1 read error: the native's answer, -1 without a player, 0
     * (nothing taken) once the handle's stream is no longer of the given generation.
     */
    static int write(NativePlayerHandle handle, byte[] data, int length, int flag, int generation) {
        int r = 0;
        while (AsyncNative.step()) {
            int id;
            synchronized (handle) {
                if (handle.generation != generation) {
                    // Not issued: the step after it ends the loop.
                    r = 0;
                    continue;
                }
                id = handle.id;
            }
            r = id == 0 ? -1 : streamWrite(id, data, length, flag);
        }
        return r;
    }

    static int longEventCall(int id, byte[] data, int offset, int length) {
        int r = 0;
        while (AsyncNative.step()) {
            r = longEvent(id, data, offset, length);
        }
        return r;
    }
}
