package shapes;

/** Twin of the assembled class (make_shapes.py): sum declares a stack of 65535, spacious 65535 locals. */
class Roomy {
    static int sum(int a, int b) {
        return 0;
    }

    static int spacious(int a, int b) {
        return 0;
    }
}
