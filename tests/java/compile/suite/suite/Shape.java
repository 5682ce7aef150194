package suite;

/** An interface of the suite, dispatched to suite classes. */
public interface Shape {
    int area();

    String name();
}
