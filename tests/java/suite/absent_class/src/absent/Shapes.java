package absent;

/**
 * One class per way code can mention an absent class. Each class has a method that does not
 * mention it (ok) and one that does (use); use runs only when the test asks for it. Gadget is
 * named only in code (no field or method type names it), Dial only as a field's type,
 * GadgetException only in a catch clause, Clip (of another package) as the element of an array.
 * Knob is in the JAR, in an older version that lacks the method and the field used here.
 */
class UsesNew {
    static String ok() { return "loaded"; }
    static Object use() { return new Gadget(); }
}

class UsesCheckcast {
    static String ok() { return "loaded"; }
    static void use(Object o) { ((Gadget) o).stop(); }
}

class UsesInstanceof {
    static String ok() { return "loaded"; }
    static boolean use(Object o) { return o instanceof Gadget; }
}

class UsesField {
    Dial kept;
    static String ok() { return "loaded, own field " + new UsesField().kept; }
    int use() { return kept.level; }
}

class UsesStaticCall {
    static String ok() { return "loaded"; }
    static int use() { return Gadget.make() + Gadget.count; }
}

class UsesArrayField {
    static absent.sound.Clip[] clips;
    static String ok() { return "loaded"; }
    static Object use() { clips = new absent.sound.Clip[7]; return clips; }
}

class UsesArrayLocal {
    static String ok() { return "loaded"; }
    static Object use(int n) { Object[] made = new absent.sound.Clip[n]; return made; }
}

class UsesGoneMethod {
    static String ok() { return "loaded"; }
    static Object use() { return "" + new Knob().turn(); }
}

class UsesGoneField {
    static String ok() { return "loaded"; }
    static Object use() { return "" + new Knob().angle; }
}

class UsesImplements implements GadgetListener {
    static String ok() { return "loaded"; }
    public void gadgetEvent() { }
    static Object use() { return new UsesImplements(); }
}

class UsesCatch {
    static String ok() {
        try {
            return "loaded";
        } catch (GadgetException e) {
            return "caught";
        }
    }

    static Object use() {
        try {
            throw new IllegalStateException("not a GadgetException");
        } catch (GadgetException e) {
            return "caught";
        }
    }
}

/** Cannot load: its superclass is absent. */
class UsesExtends extends GadgetBase {
    static String ok() { return "loaded"; }
    static Object use() { return new UsesExtends(); }
}

class UsesMultiArray {
    static String ok() { return "loaded"; }
    static Object use(int n) { Object[][] made = new absent.sound.Clip[n][n]; return made; }
}

class UsesInitializer {
    static final Object MADE = new Gadget();
    static String ok() { return "loaded"; }
    static Object use() { return MADE; }
}
