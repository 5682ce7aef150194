package absent;

/** A vendor class the program is compiled against; the suite's JAR leaves it out. */
public class Gadget {
    public static int count;
    public int level;

    public static int make() {
        return 1;
    }

    public void stop() {
    }
}
