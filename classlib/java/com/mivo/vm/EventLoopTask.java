package com.mivo.vm;

/** A task of an event loop's timer, told when its timer is cancelled through its handle. */
public interface EventLoopTask extends Runnable {
    void cancelled();
}
