package linkage;

/** An interface as compiled against; a class in the JAR (changed/). */
public interface Plug {
}
