import java.util.Vector;
// Vector's throwing ways, each called from a small method of its own.
public class VectorThrows {
    interface Step { void run(Vector w); }
    static void attempt(String what, Vector v, Step step) {
        String outcome;
        try {
            step.run(v);
            outcome = "" + v.size();
        } catch (RuntimeException e) {
            outcome = e.getClass().getName() + ", then " + v.size();
        }
        System.out.println(what + " = " + outcome);
    }
    public static void main(String[] args) {
        Vector v = new Vector();
        v.addElement("a");
        v.addElement("b");
        v.addElement("c");
        attempt("setSize(2)", v, new Step() { public void run(Vector w) { w.setSize(2); } });
        attempt("elementAt(2)", v, new Step() { public void run(Vector w) { w.elementAt(2); } });
        System.out.println("end");
    }
}
