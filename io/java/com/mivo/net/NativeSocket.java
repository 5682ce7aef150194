package com.mivo.net;

/**
 * The socket layer's natives (io/natives.def). Handles are the layer's; -1 is a closed socket.
 * The calls that may wait are made through com.mivo.vm.AsyncNative's loop.
 */
final class NativeSocket {
    private NativeSocket() {
    }

    static native int lookup(String host);

    static native int open();

    static native int connect(int socket, int address, int port);

    static native int receive(int socket, byte[] b, int off, int len);

    static native int send(int socket, byte[] b, int off, int len);

    static native int available(int socket);

    static native int shutdown(int socket, int how);

    static native int close(int socket);

    static native void watch(Object connection, int socket);

    static native int takeCollectedReferences();

    static native int port(int socket, boolean local);

    static native int address(int socket, boolean local);

    static native int getOption(int socket, int option);

    static native int setOption(int socket, int option, int value);

    static native int listenPort(int port);

    static native int accept(int socket);

    static native int keptConnection(int listening);

    static native int markLaunched(int listening, boolean launched);

    static native int wasLaunched(int listening);
}
