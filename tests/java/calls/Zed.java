// Overrides DirectCalls.Base.value() from a file of its own: it comes later in the suite than
// the classes that call value().
class Zed extends DirectCalls.Base {
    Zed(int v) {
        super(v);
    }

    int value() {
        return v * 10;
    }
}
