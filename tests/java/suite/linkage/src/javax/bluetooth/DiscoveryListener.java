package javax.bluetooth;

/** Compile-time stand-in for an optional API's interface the device lacks. */
public interface DiscoveryListener {
    void inquiryCompleted(int type);
}
