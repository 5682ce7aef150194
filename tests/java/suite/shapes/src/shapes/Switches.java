package shapes;

/** Twin of the assembled class (make_shapes.py): tableswitch and lookupswitch of 1500 cases. */
class Switches {
    static int low(int key) {
        return 0;
    }

    static int high(int key) {
        return 0;
    }

    static int spread(int key) {
        return 0;
    }

    static int sparse(int key) {
        return 0;
    }

    static int dense(int key) {
        return 0;
    }
}
