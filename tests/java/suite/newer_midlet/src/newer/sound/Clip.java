package newer.sound;

/** A vendor's sound class the MIDlet is compiled against; the suite's JAR leaves it out. */
public class Clip {
}
