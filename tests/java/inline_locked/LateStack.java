import java.util.Stack;

/** Loaded by name after the calls were compiled: it keeps its elements as marked copies. */
public class LateStack extends Stack {
    public void addElement(Object obj) {
        super.addElement(obj == null ? null : "late " + obj);
    }
}
