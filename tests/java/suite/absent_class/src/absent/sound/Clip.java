package absent.sound;

/** A vendor's sound class in a package of its own; the suite's JAR leaves it out. */
public class Clip {
}
