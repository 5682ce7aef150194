package linkage;

/** A class as compiled against; an interface in the JAR (changed/). */
public class Thing {
}
