package com.mivo.vm;

/**
 * A class that holds a native handle its object must not outlive, in the first int instance
 * field it declares (-1: none). Its instances are finalisable: when the collector finds one
 * unreachable, the release routine that the class's native component registered
 * (runtime/native/native_cleanup.h) gives the handle back, once, before the object is reclaimed;
 * the end of a VM life does so for every instance still alive.
 */
public interface NativeCleanup {
    /** Gives the native handle back now, if the object still holds one. */
    void cleanup();
}
