package directcalls.p;

// hook() is package-private: a class of another package declaring hook() does not override it.
public class PBase {
    int hook() {
        return 1;
    }

    public int callHook() {
        return hook();
    }
}
