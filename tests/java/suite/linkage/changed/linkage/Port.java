package linkage;

/** The later Port, with a method the suite's implementations lack. */
public interface Port {
    int open();

    int close();
}
