package shapes;

/** Twin of the assembled class (make_shapes.py), which is its own superclass. */
class Ouroboros {
    static Object make() {
        return new Ouroboros();
    }
}
