package directcalls.p;

// Overrides hook() from the same package.
public class PSub extends PBase {
    int hook() {
        return 3;
    }
}
