package shapes;

/** Twin of the assembled class (make_shapes.py), which links to classes of odd names. */
class OddCalls {
    static String run() {
        return "";
    }
}
