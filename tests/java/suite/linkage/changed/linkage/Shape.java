package linkage;

/** The later Shape: a new abstract method its own code calls, and a method made final. */
public abstract class Shape {
    public abstract int area();

    public abstract int sides();

    public int describe() {
        return area() * 10 + sides();
    }

    public final int edge() {
        return 1;
    }
}
