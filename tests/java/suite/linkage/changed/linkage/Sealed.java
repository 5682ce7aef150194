package linkage;

/** Sealed became final. */
public final class Sealed {
}
