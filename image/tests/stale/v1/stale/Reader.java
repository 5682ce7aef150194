package stale;

/** Reads a field that the later Other (stale/v2) no longer has: valid, verifiable, unlinkable. */
public class Reader {
    public static int read() {
        return Other.value;
    }
}
