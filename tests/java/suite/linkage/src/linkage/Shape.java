package linkage;

/** As compiled against; the JAR's (changed/) adds the abstract sides() and makes edge() final. */
public abstract class Shape {
    public abstract int area();

    public int describe() {
        return area();
    }

    public int edge() {
        return 1;
    }
}
