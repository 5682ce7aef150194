package com.mivo.media;

/** A peer's native player: its type code, its owner and the native id (0 = none). */
final class NativePlayerHandle {
    final int type;
    final NativePlayerPeer owner;
    int id;

    NativePlayerHandle(int type, NativePlayerPeer owner) {
        this.type = type;
        this.owner = owner;
    }
}
