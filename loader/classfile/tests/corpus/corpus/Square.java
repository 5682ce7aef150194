package corpus;

// A final subclass that overrides and overloads.
public final class Square extends Polygon {
    private int edge;

    public Square(int edge) {
        super(4);
        this.edge = edge;
    }

    public int area() {
        return edge * edge;
    }

    public String name() {
        return "square";
    }

    public int scaled(int factor) {
        return area() * factor;
    }

    public long scaled(long factor) {
        return area() * factor;
    }

    public double scaled(double factor) {
        return area() * factor;
    }
}
