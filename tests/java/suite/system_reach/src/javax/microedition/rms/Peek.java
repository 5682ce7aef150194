package javax.microedition.rms;

/** A suite's class placed in the record stores' package. */
public class Peek {
}
