// Two levels below the overridden method, inheriting Zed's value().
class ZedSub extends Zed {
    ZedSub(int v) {
        super(v);
    }
}
