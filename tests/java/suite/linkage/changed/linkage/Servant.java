package linkage;

/** Servant keeps serve() but no longer implements Duty. */
public class Servant {
    public int serve() {
        return 1;
    }
}
