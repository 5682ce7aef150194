package linkage;

/** Plug became a class. */
public class Plug {
}
