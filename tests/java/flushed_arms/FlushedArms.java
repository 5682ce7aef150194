import java.util.Vector;

/**
 * One method whose code outgrows the compiler's ring of pages while it is translated: the
 * branches to the first calls' throw and growth arms are written out with the oldest pages
 * before the arms are placed after the epilogue, and must still lead there.
 */
public class FlushedArms {
    static final Integer[] I = {new Integer(0), new Integer(1), new Integer(2), new Integer(3), new Integer(4)};

    static int fill(Vector v) {
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        return ((Integer) v.elementAt(v.size() - 1)).intValue() + ((Integer) v.elementAt(7)).intValue();
    }

    public static void main(String[] args) {
        Vector v = new Vector();
        int last = fill(v);
        System.out.println("filled: " + v.size() + " " + last);
        try {
            v.elementAt(v.size());
            System.out.println("no exception");
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("past the end: " + e.getClass().getName());
        }
    }
}
