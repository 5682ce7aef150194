package shapes;

/** Twin of the assembled class (make_shapes.py), whose count() has 65535 code bytes. */
class LongCode {
    static int count() {
        return 0;
    }
}
