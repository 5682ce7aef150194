package java.lang.ref;

/**
 * A reference the collector does not follow. The collector reads referent at 12 and next at 16:
 * referent is skipped when it marks, and every Reference ever made sits on one list, linked
 * through next, that it walks after marking, clearing the referents it did not mark and dropping
 * the References that died. next is a raw link (an int), so that marking never follows the list.
 *
 * Virtual slots after Object's: get (3), clear (4).
 */
public abstract class Reference {
    private Object referent;
    private int next;

    Reference(Object referent) {
        this.referent = referent;
        enlist(this);
    }

    public Object get() {
        return referent;
    }

    /** The referent becomes null; the reference stays on the list until the collector drops it. */
    public void clear() {
        referent = null;
    }

    /** Pushes r at the head of the collector's list of references. */
    private static native void enlist(Reference r);
}
