package corpus;

// An abstract class implementing an interface, with a constructor chain.
public abstract class Polygon implements Shape {
    protected final int sides;
    private static int created;

    protected Polygon(int sides) {
        this.sides = sides;
        created++;
    }

    public int sides() {
        return sides;
    }

    public abstract int area();

    public String name() {
        return "polygon" + sides;
    }

    public static int created() {
        return created;
    }
}
