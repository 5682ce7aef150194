package shapes;

/** Twin of the assembled class (make_shapes.py), which makes 255-dimension int arrays. */
class Dims {
    static Object every(int n) {
        return null;
    }

    static Object two(int n) {
        return null;
    }
}
