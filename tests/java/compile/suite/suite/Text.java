package suite;

/** Hands the suite's String literal to the image side. */
public class Text {
    public String toString() {
        return "kept";
    }
}
