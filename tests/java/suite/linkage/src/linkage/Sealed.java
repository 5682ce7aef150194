package linkage;

/** A class as compiled against; final in the JAR (changed/). */
public class Sealed {
}
