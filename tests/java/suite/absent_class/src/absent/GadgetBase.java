package absent;

/** A vendor base class the program is compiled against; the suite's JAR leaves it out. */
public class GadgetBase {
}
