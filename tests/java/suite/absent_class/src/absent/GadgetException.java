package absent;

/** A vendor's exception the program is compiled against; the suite's JAR leaves it out. */
public class GadgetException extends RuntimeException {
}
