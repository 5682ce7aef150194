package com.vendor;

/** A vendor's interface the failing suite is compiled against; the device lacks it. */
public interface Listener {
    void vendorEvent();
}
