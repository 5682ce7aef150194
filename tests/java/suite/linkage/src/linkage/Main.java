package linkage;

import java.io.InputStream;

/**
 * A suite built for many phones meets one that lacks what it names: vendor and optional-API
 * classes its JAR leaves out (compiled against stand-ins in com/ and javax/), and a library of its
 * own that changed after it was compiled (the JAR's from changed/). Each case runs twice; a line
 * tells what ran before the failing instruction and how it failed: NoClassDefFoundError, another
 * Error, or the exception's class, and whether the message names what is missing (with '.' for
 * '/'; a missing field's message names the field alone, as the JVM's does). The reference JVM's
 * answer over the same JAR is the expectation.
 */
public class Main {
    private static final StringBuffer trail = new StringBuffer();

    static void step(String what) {
        trail.append(what);
    }

    static int seed(String who) {
        System.out.println("initialising " + who);
        return 7;
    }

    private static final String LIGHT = "com.siemens.mp.game.Light";
    private static final String LISTENER = "javax.bluetooth.DiscoveryListener";

    // Name, then what the failure's message should name.
    private static final String[][] CASES = {
        {"new", LIGHT},
        {"getstatic", LIGHT},
        {"putstatic", LIGHT},
        {"getfield", LIGHT},
        {"getfield of null", LIGHT},
        {"putfield of null", LIGHT},
        {"invokestatic", LIGHT},
        {"invokevirtual of null", LIGHT},
        {"invokeinterface of null", LISTENER},
        {"checkcast", LIGHT},
        {"checkcast of null", LIGHT},
        {"instanceof", LIGHT},
        {"instanceof of null", LIGHT},
        {"anewarray", LIGHT},
        {"anewarray of 0", LIGHT},
        {"multianewarray", LIGHT},
        {"anewarray of arrays", LIGHT},
        {"arrays in signatures", LIGHT},
        {"catch not reached", "javax.bluetooth.BluetoothStateException"},
        {"catch taken before", "javax.bluetooth.BluetoothStateException"},
        {"catch reached", "javax.bluetooth.BluetoothStateException"},
        {"catch reached inside finally", "javax.bluetooth.BluetoothStateException"},
        {"catch reached twice", "javax.bluetooth.BluetoothStateException"},
        {"joins", LIGHT},
        {"ldc beside", LIGHT},
        {"superclass absent", LIGHT},
        {"interface absent", LISTENER},
        {"subclass of failed", LIGHT},
        {"failed class never made", LIGHT},
        {"static initialiser", LIGHT},
        {"gone method", "linkage.Lib", "gone"},
        {"gone field", "goneField"},
        {"gone static field", "goneStatic"},
        {"invokestatic of instance method", "linkage.Lib"},
        {"invokevirtual of static method", "linkage.Lib"},
        {"getstatic of instance field"},
        {"getfield of static field"},
        {"private method", "linkage.Lib"},
        {"interface method lacking"},
        {"abstract method lacking"},
        {"final method overridden", "linkage.Rounded"},
        {"new of interface"},
        {"extends interface", "linkage.Thing"},
        {"implements class", "linkage.Plug"},
        {"extends final class", "linkage.Sealed"},
        {"interface dropped"},
        {"private field"},
        {"private static field"},
        {"initialiser cycle"},
        {"interface diamond"},
        {"100 levels"},
    };

    // A suite class that cannot load because a class it extends or overrides changed: the JVM
    // throws the loading's own Error, this VM NoClassDefFoundError carrying the same message (its
    // uses of a class that failed to load all do), so either counts as "Error".
    private static final String EITHER_ERROR = "|final method overridden|extends interface|implements class|extends final class|";

    static Object run(int i) throws Throwable {
        switch (i) {
            case 0: return NewOfAbsent.run();
            case 1: return GetstaticOfAbsent.run();
            case 2: return PutstaticOfAbsent.run();
            case 3: return GetfieldOfAbsent.run();
            case 4: return GetfieldOfAbsent.ofNull(null);
            case 5: return PutfieldOfAbsent.ofNull(null);
            case 6: return InvokestaticOfAbsent.run();
            case 7: return InvokevirtualOfAbsent.ofNull(null);
            case 8: return InvokeinterfaceOfAbsent.ofNull(null);
            case 9: return CheckcastOfAbsent.of("text");
            case 10: return CheckcastOfAbsent.of(null);
            case 11: return InstanceofOfAbsent.of("text");
            case 12: return InstanceofOfAbsent.of(null);
            case 13: return AnewarrayOfAbsent.run(2);
            case 14: return AnewarrayOfAbsent.run(0);
            case 15: return MultianewarrayOfAbsent.run(2);
            case 16: return MultianewarrayOfAbsent.outer(2);
            case 17: return ArraysInSignatures.run();
            case 18: return CatchOfAbsent.run(0);
            case 19: return CatchOfAbsent.run(1);
            case 20: return CatchOfAbsent.run(2);
            case 21: return CatchOfAbsent.insideFinally(2);
            case 22: return CatchOfAbsent.twice();
            case 23: return JoinsOfAbsent.run(false);
            case 24: return LdcBesideAbsent.run();
            case 25: return UsesFailedClass.make();
            case 26: return UsesFailedClass.callStatic();
            case 27: return UsesFailedClass.makeSub();
            case 28: return UsesFailedClass.named(false);
            case 29: return InitializerOfAbsent.run();
            case 30: return GoneMethod.run();
            case 31: return GoneField.run();
            case 32: return GoneField.ofStatic();
            case 33: return StaticMismatch.staticCallOfInstance();
            case 34: return StaticMismatch.instanceCallOfStatic();
            case 35: return StaticMismatch.getstaticOfInstance();
            case 36: return StaticMismatch.getfieldOfStatic();
            case 37: return PrivateCall.run();
            case 38: return ChangedTypes.interfaceMethodLacking();
            case 39: return ChangedTypes.abstractMethodLacking();
            case 40: return ChangedTypes.finalOverridden();
            case 41: return ChangedTypes.newOfInterface();
            case 42: return ChangedTypes.extendsInterface();
            case 43: return ChangedTypes.implementsClass();
            case 44: return ChangedTypes.extendsFinal();
            case 45: return ChangedTypes.interfaceDropped();
            case 46: return ChangedTypes.privateField();
            case 47: return ChangedTypes.privateStaticField();
            case 48: return CycleA.run();
            case 49: return Diamond.run();
            default: return Deep0.run();
        }
    }

    static String describe(Throwable e, String[] names) {
        String kind;
        if (e instanceof NoClassDefFoundError && EITHER_ERROR.indexOf("|" + names[0] + "|") < 0) {
            kind = "NoClassDefFoundError";
        } else if (e instanceof Error) {
            kind = "Error";
        } else {
            return e.getClass().getName();
        }
        String message = e.getMessage() == null ? "" : e.getMessage().replace('/', '.');
        StringBuffer text = new StringBuffer(kind);
        for (int i = 1; i < names.length; i++) {
            text.append(message.indexOf(names[i]) >= 0 ? " naming " : " not naming ").append(names[i]);
        }
        return text.toString();
    }

    static void runCases() {
        for (int i = 0; i < CASES.length; i++) {
            for (int use = 1; use <= 2; use++) {
                trail.setLength(0);
                String result;
                try {
                    result = "answers " + run(i);
                } catch (Throwable e) {
                    result = describe(e, CASES[i]);
                }
                System.out.println(CASES[i][0] + " #" + use + ": ran [" + trail + "] " + result);
            }
        }
    }

    // Class.forName of each name, and with make a new instance of the class found.
    static void byName(String[] names, boolean make) {
        for (int i = 0; i < names.length; i++) {
            String result;
            try {
                Class found = Class.forName(names[i]);
                result = make ? "made " + found.newInstance() : "found " + found.getName();
            } catch (Throwable e) {
                result = describe(e, new String[] {""});
            }
            System.out.println((make ? "newInstance " : "forName ") + names[i] + ": " + result);
        }
    }

    // Array classes no code of the suite makes, found by name: the same class each time, related
    // to the others as arrays are, and the element class loaded but not initialised.
    static void madeArrays() {
        try {
            Class longs = Class.forName("[[J");
            Class quiet = Class.forName("[[Llinkage.Quiet;");
            Class objects = Class.forName("[[Ljava.lang.Object;");
            System.out.println("made arrays: same " + (longs == Class.forName("[[J")) + ", array " + longs.isArray()
                + ", interface " + longs.isInterface() + ", " + quiet
                + ", objects from quiet " + objects.isAssignableFrom(quiet)
                + ", quiet from objects " + quiet.isAssignableFrom(objects)
                + ", object from longs " + Class.forName("java.lang.Object").isAssignableFrom(longs)
                + ", objects from longs " + objects.isAssignableFrom(longs)
                + ", instance " + objects.isInstance(new Object[0][0]) + " " + quiet.isInstance(new Object[0][0]));
            System.out.println("then the element: " + Class.forName("linkage.Quiet").getName());
        } catch (Throwable e) {
            System.out.println("made arrays: " + e);
        }
    }

    // Array names of as many dimensions as a class file allows, one more, and thousands more.
    static void deepArrayNames() {
        int[] counts = {255, 256, 5000};
        String[] elements = {"I", "Ljava.lang.Object;"};
        for (int i = 0; i < counts.length; i++) {
            for (int e = 0; e < elements.length; e++) {
                StringBuffer name = new StringBuffer();
                for (int k = 0; k < counts[i]; k++) {
                    name.append('[');
                }
                name.append(elements[e]);
                String result;
                try {
                    Class found = Class.forName(name.toString());
                    result = "found, same name " + found.getName().equals(name.toString());
                } catch (Throwable t) {
                    result = describe(t, new String[] {""});
                }
                System.out.println("forName of " + counts[i] + " '[' and " + elements[e] + ": " + result);
            }
        }
    }

    static void resources() {
        String[] names = {"/absent.txt", "absent.txt", "/linkage/note.txt", "note.txt", "linkage/note.txt", null};
        for (int i = 0; i < names.length; i++) {
            String result;
            try {
                InputStream in = Main.class.getResourceAsStream(names[i]);
                result = in == null ? "none" : "first byte " + in.read();
            } catch (Throwable e) {
                result = describe(e, new String[] {""});
            }
            System.out.println("resource " + names[i] + ": " + result);
        }
    }

    public static void main(String[] args) {
        runCases();
        byName(new String[] {LIGHT, "[I", "[Ljava.lang.String;", "[L" + LIGHT + ";", "linkage.Main",
            "java/lang/String", "java.lang.String;", "", "I", "[", "[L;", "[Q", "linkage..Main", ".linkage.Main",
            null}, false);
        byName(new String[] {"[[J", "[[Ljava.lang.String;", "[Llinkage.Quiet;", "[[[Llinkage.Made;", "[[L" + LIGHT + ";",
            "[[Q", "[[", "[J;", "[I;", "[V", "[Lfoo", "[Ljava.lang.String", "[L[I;", "[Llinkage/Made;",
            "[[Lcom.mivo.vm.VmRuntime;"}, false);
        deepArrayNames();
        madeArrays();
        byName(new String[] {"linkage.Shape", "linkage.Port", "linkage.Hidden", "linkage.Throwing", "linkage.Made",
            "[I", "[[D"}, true);
        resources();
        System.out.println("still running");
    }
}


class Hidden {
    private Hidden() {
    }
}

class Throwing {
    public Throwing() {
        throw new IllegalStateException("from the constructor");
    }
}

class Quiet {
    static {
        System.out.println("initialising Quiet");
    }
}

class Made {
    public String toString() {
        return "a Made";
    }
}
