package linkage;

/** Implements Duty as compiled against; no longer in the JAR (changed/). */
public class Servant implements Duty {
    public int serve() {
        return 1;
    }
}
