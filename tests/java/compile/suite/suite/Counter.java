package suite;

/** A suite class extending an image class; the image calls back into its override. */
public class Counter extends java.util.Vector {
    public String describe() {
        return toString();
    }

    public String toString() {
        StringBuffer b = new StringBuffer("<");
        for (int i = 0; i < size(); i++) {
            b.append(elementAt(i));
        }
        return b.append('>').toString();
    }
}
