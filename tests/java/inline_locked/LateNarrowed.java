import java.util.Vector;

/** Loaded by name after the calls were compiled: its array narrowed to String[], its methods Vector's. */
public class LateNarrowed extends Vector {
    public LateNarrowed() {
        elementData = new String[2];
    }
}
