import java.util.Vector;

/** Loaded by name after the calls were compiled: its elementAt answers the index. */
public class LateVector extends Vector {
    public Object elementAt(int index) {
        return index < size() ? "late" + index : super.elementAt(index);
    }
}
