package com.mivo.vm;

/** The thread body of the upcall pump (NativeEventRegistry.pump). */
final class UpcallPump implements Runnable {
    public void run() {
        NativeEventRegistry.pump();
    }
}
