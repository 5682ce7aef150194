package com.mivo.vm;

/**
 * The device-state object installed through VmRuntime.swapDeviceState answers the properties
 * that only the device knows (the IMEI) when it implements this interface.
 */
public interface PropertyProvider {
    /** The value of key, or null. */
    String getDeviceProperty(String key);
}
