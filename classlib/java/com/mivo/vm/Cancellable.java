package com.mivo.vm;

/** Something scheduled that its owner can call off. */
public interface Cancellable {
    void cancel();
}
