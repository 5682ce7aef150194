package com.mivo.media;

/**
 * A peer's native player: its type code, its owner, the native id (0 = none) and the generation
 * of its stream, which moves each time the stream is sent back to another place: a chunk read
 * before that is stale, and a write of it that waited across the move hands nothing over.
 */
final class NativePlayerHandle {
    final int type;
    final NativePlayerPeer owner;
    int id;
    int generation;

    NativePlayerHandle(int type, NativePlayerPeer owner) {
        this.type = type;
        this.owner = owner;
    }
}
