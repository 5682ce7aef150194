package directcalls.q;

import directcalls.p.PBase;

// Declares a hook() of its own that does not override the package-private one of PBase.
public class QSub extends PBase {
    int hook() {
        return 2;
    }

    public int ownHook() {
        return hook();
    }
}
