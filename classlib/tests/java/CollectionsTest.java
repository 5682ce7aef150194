import java.util.EmptyStackException;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.NoSuchElementException;
import java.util.Stack;
import java.util.Vector;

/** Vector, Stack, Hashtable and their enumerations: growth, index errors, searches, order. */
public class CollectionsTest {
    public static void main(String[] args) {
        vectorGrowth();
        vectorErrors();
        vectorChanges();
        stack();
        hashtable();
    }

    static void vectorGrowth() {
        Vector v = new Vector(0);
        StringBuffer caps = new StringBuffer("Vector(0) capacities:");
        for (int i = 0; i < 5; i++) {
            v.addElement(new Integer(i));
            caps.append(' ').append(v.capacity());
        }
        System.out.println(caps);
        Vector w = new Vector(10, 5);
        caps = new StringBuffer("Vector(10, 5) capacities:");
        for (int i = 0; i < 21; i++) {
            w.addElement("x");
            if (i == 9 || i == 10 || i == 15 || i == 20) {
                caps.append(' ').append(w.capacity());
            }
        }
        System.out.println(caps);
        try {
            new Vector(-1);
            System.out.println("Vector(-1) accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("Vector(-1) throws IllegalArgumentException");
        }
        w.setSize(3);
        w.trimToSize();
        System.out.println("setSize(3), trimToSize: size " + w.size() + " capacity " + w.capacity());
    }

    static void vectorErrors() {
        final Vector v = new Vector();
        v.addElement("a");
        v.addElement(null);
        v.addElement("b");
        Check[] cases = {
            new Check("elementAt(size())") { Object run() { return v.elementAt(v.size()); } },
            new Check("elementAt(-1)") { Object run() { return v.elementAt(-1); } },
            new Check("setElementAt(x, 3)") { Object run() { v.setElementAt("x", 3); return "done"; } },
            new Check("lastIndexOf(a, size())") { Object run() { return new Integer(v.lastIndexOf("a", v.size())); } },
            new Check("indexOf(a, size() + 5)") { Object run() { return new Integer(v.indexOf("a", v.size() + 5)); } },
            new Check("indexOf(null)") { Object run() { return new Integer(v.indexOf(null)); } },
            new Check("lastIndexOf(a, -1)") { Object run() { return new Integer(v.lastIndexOf("a", -1)); } },
            new Check("insertElementAt(x, 4)") { Object run() { v.insertElementAt("x", 4); return "done"; } },
            new Check("removeElementAt(3)") { Object run() { v.removeElementAt(3); return "done"; } },
            new Check("copyInto(short array)") { Object run() { v.copyInto(new Object[2]); return "done"; } },
            new Check("firstElement of empty") { Object run() { return new Vector().firstElement(); } },
            new Check("lastElement of empty") { Object run() { return new Vector().lastElement(); } },
            new Check("next past the end") { Object run() {
                Enumeration e = v.elements();
                for (int i = 0; i < 3; i++) {
                    e.nextElement();
                }
                return e.nextElement();
            } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }
        System.out.println("toString " + v + " empty " + new Vector());
    }

    static void vectorChanges() {
        Vector v = new Vector();
        for (int i = 0; i < 6; i++) {
            v.addElement(new Integer(i));
        }
        v.insertElementAt("in", 2);
        v.removeElementAt(0);
        System.out.println("after insert and remove: " + v + " contains(in) " + v.contains("in"));
        System.out.println("removeElement(3) " + v.removeElement(new Integer(3)) + " removeElement(9) "
                + v.removeElement(new Integer(9)) + " -> " + v);
        v.setElementAt("set", 0);
        System.out.println("first " + v.firstElement() + " last " + v.lastElement() + " lastIndexOf(5) "
                + v.lastIndexOf(new Integer(5)));
        Object[] copy = new Object[v.size()];
        v.copyInto(copy);
        System.out.println("copyInto " + copy[0] + " .. " + copy[copy.length - 1]);
        StringBuffer seen = new StringBuffer("elements:");
        for (Enumeration e = v.elements(); e.hasMoreElements(); ) {
            seen.append(' ').append(e.nextElement());
        }
        System.out.println(seen);
        Vector one = new Vector();
        one.addElement("only");
        one.removeElementAt(0);
        System.out.println("one removed: size " + one.size() + " " + one);
        v.removeAllElements();
        System.out.println("removeAllElements: " + v + " isEmpty " + v.isEmpty());
    }

    static void stack() {
        final Stack s = new Stack();
        s.push("a");
        s.push("b");
        s.push("c");
        System.out.println("search top " + s.search("c") + " bottom " + s.search("a") + " missing " + s.search("z"));
        System.out.println("pop " + s.pop() + " peek " + s.peek() + " size " + s.size() + " empty " + s.empty());
        s.pop();
        s.pop();
        Check[] cases = {
            new Check("pop of empty") { Object run() { return s.pop(); } },
            new Check("peek of empty") { Object run() { return s.peek(); } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }
        System.out.println("empty " + s.empty());
    }

    static void hashtable() {
        final Hashtable h = new Hashtable(1);
        for (int i = 0; i < 20; i++) {
            h.put("k" + i, new Integer(i));
        }
        System.out.println("size " + h.size() + " get(k7) " + h.get("k7") + " get(k99) " + h.get("k99")
                + " containsKey(k19) " + h.containsKey("k19") + " contains(5) " + h.contains(new Integer(5)));
        System.out.println("replace k7: old " + h.put("k7", "seven") + " size " + h.size() + " now " + h.get("k7"));
        System.out.println("remove k3: " + h.remove("k3") + " again " + h.remove("k3") + " size " + h.size());
        int keys = 0;
        int sum = 0;
        for (Enumeration e = h.keys(); e.hasMoreElements(); ) {
            String k = (String) e.nextElement();
            keys++;
            sum += Integer.parseInt(k.substring(1));
        }
        System.out.println("keys enumerated " + keys + " sum " + sum);
        Hashtable small = new Hashtable();
        small.put("a", new Integer(1));
        System.out.println("toString " + small + " empty " + new Hashtable());
        Check[] cases = {
            new Check("put(null, v)") { Object run() { return h.put(null, "v"); } },
            new Check("put(k, null)") { Object run() { return h.put("k", null); } },
            new Check("get(null)") { Object run() { return h.get(null); } },
            new Check("containsKey(null)") { Object run() { return new Boolean(h.containsKey(null)); } },
            new Check("remove(null)") { Object run() { return h.remove(null); } },
            new Check("contains(null)") { Object run() { return new Boolean(h.contains(null)); } },
            new Check("Hashtable(-1)") { Object run() { return new Hashtable(-1); } },
            new Check("next past the end") { Object run() { return new Hashtable().elements().nextElement(); } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }
        // An enumeration made before a rehash keeps walking the old buckets.
        Hashtable t = new Hashtable(2);
        t.put("x", "1");
        Enumeration before = t.elements();
        for (int i = 0; i < 10; i++) {
            t.put("y" + i, "2");
        }
        int n = 0;
        while (before.hasMoreElements()) {
            before.nextElement();
            n++;
        }
        System.out.println("enumeration across a rehash sees at most " + (n <= 2 ? "the old entries" : n + " entries"));
        h.clear();
        System.out.println("clear: size " + h.size() + " " + h);
        // Bucket order is this library's own: a table of 2 that doubles to 4 at the first put.
        Hashtable order = new Hashtable(1);
        order.put("a", "1");
        order.put("b", "2");
        order.put("c", "3");
        order.put("d", "4");
        StringBuffer keyOrder = new StringBuffer();
        for (Enumeration e = order.keys(); e.hasMoreElements(); ) {
            keyOrder.append(e.nextElement());
        }
        System.out.println("order " + order + " keys " + keyOrder);
    }
}
