package java.lang.ref;

/** A reference whose referent the collector clears once nothing else reaches it. */
public class WeakReference extends Reference {
    public WeakReference(Object ref) {
        super(ref);
    }
}
