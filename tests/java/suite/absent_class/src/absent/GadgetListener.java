package absent;

/** A vendor interface the program is compiled against; the suite's JAR leaves it out. */
public interface GadgetListener {
    void gadgetEvent();
}
