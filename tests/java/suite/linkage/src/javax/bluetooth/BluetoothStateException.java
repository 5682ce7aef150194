package javax.bluetooth;

/** Compile-time stand-in for an optional API's exception the device lacks. */
public class BluetoothStateException extends java.io.IOException {
}
