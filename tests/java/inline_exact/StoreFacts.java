/**
 * Element stores of a synchronized body into an Object[] field of its receiver (the program's
 * classes are image classes on the image road): without the class check only where every store
 * into the field is a `new Object[n]`; an array chosen by a branch landing on the store, or
 * narrowed through a local, by a subclass still meets ArrayStoreException. Against the
 * reference JVM.
 */
public class StoreFacts {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static String attempt(Object box, Object o) {
        try {
            if (box instanceof LandingBox) ((LandingBox) box).put(o);
            else if (box instanceof CopiedBox) ((CopiedBox) box).put(o);
            else ((Box) box).put(o);
            return "stored";
        } catch (ArrayStoreException e) {
            return "ArrayStoreException";
        } catch (NullPointerException e) {
            return "NullPointerException";
        }
    }

    public static void main(String[] args) {
        Box box = new Box();
        Object[] kinds = {"s", null, new int[2], new Object[1], new String[1], new Integer(4), box};
        for (int i = 0; i < kinds.length; i++) p("box " + i, attempt(box, kinds[i]));
        p("box holds", box.at(2) instanceof int[] ? "int[]" : "other");
        p("null box", attempt(null, "s"));
        LandingBox landing = new LandingBox();
        p("landing, own array", attempt(landing, new Object()));
        landing.replace(true, new String[2]);
        p("landing, a String", attempt(landing, "s"));
        p("landing, an Object", attempt(landing, new Object()));
        landing.replace(false, null);
        p("landing, new array", attempt(landing, new Object()));
        CopiedBox copied = new CopiedBox();
        copied.narrow(new String[3]);
        p("copied, a String", attempt(copied, "s"));
        p("copied, an int[]", attempt(copied, new int[1]));
        int sum = 0;
        for (int i = 0; i < 2000; i++) {
            if (attempt(box, kinds[i % kinds.length]).length() == 6) sum++;
        }
        p("many puts", String.valueOf(sum));
    }
}
