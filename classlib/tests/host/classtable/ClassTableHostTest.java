package mivoclasstable;

import java.lang.reflect.Constructor;
import java.lang.reflect.Field;

/**
 * java.lang.Class's own logic on the desktop JVM: class objects are built field by field as the
 * image builder and the linker would, then looked up, tested and registered. Prints FAIL lines
 * and ends with status 1 when a check fails.
 */
public class ClassTableHostTest {
    static final int PUBLIC = 0x1;
    static final int INTERFACE = 0x200;
    static final int ABSTRACT = 0x400;
    static final int CTOR_PRIVATE = 0x8000;
    static final int LINKED = 0x80000;
    static final int INITIALIZED = 0x200000;
    static final int PRIMITIVE = 0x1000000;
    static final int ARRAY = 0x2000000;
    static final int VISIBLE = 0x80000000;
    static final int IMAGE = LINKED | INITIALIZED;

    static int failures;

    static void check(String what, boolean ok) {
        if (!ok) {
            failures++;
            System.out.println("FAIL " + what);
        }
    }

    static void same(String what, Object want, Object got) {
        check(what + ": expected " + want + ", got " + got, want == null ? got == null : want.equals(got));
    }

    static Field field(String name) throws Exception {
        Field f = Class.class.getDeclaredField(name);
        f.setAccessible(true);
        return f;
    }

    static void set(Object target, String name, Object value) throws Exception {
        field(name).set(target, value);
    }

    static Object get(Object target, String name) throws Exception {
        return field(name).get(target);
    }

    /** A class object; name null keeps no name. */
    static Class make(String name, int flags, Class superClass, int depth, Class[] interfaces) throws Exception {
        Constructor<Class> c = Class.class.getDeclaredConstructor();
        c.setAccessible(true);
        Class k = c.newInstance();
        set(k, "flags", Integer.valueOf(flags));
        set(k, "name", name == null ? null : Support.internLookup(name, true));
        set(k, "superClass", superClass);
        set(k, "depth", Short.valueOf((short) depth));
        set(k, "interfaces", interfaces);
        set(k, "instanceSize", Integer.valueOf(16));
        set(k, "typeRecord", Integer.valueOf(0x1000));
        set(k, "defaultConstructor", Integer.valueOf(0x2000));
        return k;
    }

    static Class object, i, j, a, b, c, intClass, integer, arrayA, arrayB, arrayObject, arrayInt, arrayI, hidden,
            unavailable, failed, unlinked, unnamed;

    public static void main(String[] args) throws Exception {
        object = make("java.lang.Object", PUBLIC | VISIBLE | IMAGE, null, 0, null);
        i = make("p.I", INTERFACE | ABSTRACT | VISIBLE | IMAGE, object, 1, null);
        j = make("p.J", INTERFACE | ABSTRACT | VISIBLE | IMAGE, object, 1, new Class[] {i});
        a = make("p.A", PUBLIC | VISIBLE | IMAGE, object, 1, new Class[] {j});
        b = make("p.B", PUBLIC | VISIBLE | IMAGE, a, 2, null);
        c = make("p.C", PUBLIC | VISIBLE | LINKED, b, 3, null);
        intClass = make("int", PRIMITIVE | VISIBLE | IMAGE, null, 0, null);
        integer = make("java.lang.Integer", PUBLIC | VISIBLE | IMAGE, object, 1, null);
        arrayA = make("[Lp.A;", ARRAY | VISIBLE | IMAGE, a, 1, null);
        arrayB = make("[Lp.B;", ARRAY | IMAGE, b, 1, null);
        arrayObject = make("[Ljava.lang.Object;", ARRAY | IMAGE, object, 1, null);
        arrayInt = make("[I", ARRAY | IMAGE, intClass, 1, null);
        arrayI = make("[Lp.I;", ARRAY | IMAGE, i, 1, null);
        hidden = make("p.Hidden", IMAGE, object, 1, null);
        unavailable = make("p.Unavailable", VISIBLE | IMAGE, object, 1, null);
        set(unavailable, "availability", Short.valueOf((short) 5));
        failed = make("p.Failed", VISIBLE, object, 1, null);
        set(failed, "instanceSize", Integer.valueOf(-5));
        unlinked = make("p.Unlinked", VISIBLE, object, 1, null);
        unnamed = make(null, IMAGE, object, 1, null);
        Support.imageTable = new Class[] {object, i, j, a, b, c, integer, arrayA, arrayB, arrayObject, arrayInt, arrayI,
            hidden, unavailable, failed, unlinked, unnamed};
        for (int n = 0; n < Support.imageTable.length; n++) {
            set(Support.imageTable[n], "index", Short.valueOf((short) (16 + n)));
        }
        set(intClass, "index", Short.valueOf((short) 10));

        typeTests();
        names();
        lookups();
        dynamicTable();
        refusals();
        suiteLoader();
        if (failures > 0) {
            System.exit(1);
        }
        System.out.println("class table host test: ok");
    }

    static void typeTests() {
        Object[][] cases = {
            {object, b, Boolean.TRUE}, {object, i, Boolean.TRUE}, {object, arrayA, Boolean.TRUE},
            {i, c, Boolean.TRUE}, {j, b, Boolean.TRUE}, {i, j, Boolean.TRUE}, {a, a, Boolean.TRUE},
            {a, i, Boolean.FALSE}, {b, a, Boolean.FALSE}, {i, integer, Boolean.FALSE}, {i, arrayA, Boolean.FALSE},
            {arrayA, arrayB, Boolean.TRUE}, {arrayB, arrayA, Boolean.FALSE}, {arrayI, arrayB, Boolean.TRUE},
            {arrayObject, arrayA, Boolean.TRUE}, {arrayObject, arrayInt, Boolean.FALSE}, {object, intClass, Boolean.FALSE},
            {intClass, intClass, Boolean.TRUE}, {intClass, integer, Boolean.FALSE}, {integer, intClass, Boolean.FALSE},
        };
        for (int n = 0; n < cases.length; n++) {
            Class to = (Class) cases[n][0];
            Class from = (Class) cases[n][1];
            same(to.getName() + ".isAssignableFrom(" + from.getName() + ")", cases[n][2],
                    Boolean.valueOf(to.isAssignableFrom(from)));
        }
        try {
            a.isAssignableFrom(null);
            check("isAssignableFrom(null) throws", false);
        } catch (NullPointerException expected) {
        }
        Object instance = new Object();
        Support.classes.put(instance, c);
        check("a C is an I", i.isInstance(instance));
        check("a C is no Integer", !integer.isInstance(instance));
        check("null is nothing's instance", !object.isInstance(null));
        check("isArray", arrayInt.isArray() && !a.isArray());
        check("isInterface", j.isInterface() && !a.isInterface());
    }

    static void names() throws Exception {
        same("class", "class p.A", a.toString());
        same("interface", "interface p.J", j.toString());
        same("primitive", "int", intClass.toString());
        same("unnamed", "class SystemClass32", unnamed.toString());
        set(unnamed, "index", Short.valueOf((short) -5));
        same("unnamed at run time", "SystemClass-5", unnamed.getName());
        set(unnamed, "index", Short.valueOf((short) 32));
    }

    static void lookups() throws Exception {
        same("lookup by an equal, not identical, name", a, Class.lookup(new String("p.A"), false));
        same("hidden class for application linking", null, Class.lookup("p.Hidden", false));
        same("hidden class for the system", hidden, Class.lookup("p.Hidden", true));
        same("never interned", null, Class.lookup("p.Never", true));
        same("unavailable without a bitmap", null, Class.lookup("p.Unavailable", true));
        same("primitive classes are not in the table", null, Class.lookup("int", true));
        same("failed load, quiet", null, Class.lookupLinked("p.Failed", true));
        try {
            Class.lookupLinked("p.Failed", false);
            check("a failed load throws", false);
        } catch (NoClassDefFoundError expected) {
            same("the error names the class", "p.Failed", expected.getMessage());
        }
        same("not linked", null, Class.lookupLinked("p.Unlinked", true));

        Support.log.setLength(0);
        same("forName", c, Class.forName("p.C"));
        same("forName of a class not yet initialised initialises it", "init p.C;", Support.log.toString());
        Support.log.setLength(0);
        same("forName of an array class", arrayInt, Class.forName("[I"));
        same("forName of an initialised class does not initialise", "", Support.log.toString());
        String[] refused = {"", "p/A", "p.Never", "p.Unlinked"};
        for (int n = 0; n < refused.length; n++) {
            try {
                Class.forName(refused[n]);
                check("forName(" + refused[n] + ") throws", false);
            } catch (ClassNotFoundException e) {
                same("message of forName(" + refused[n] + ")", refused[n], e.getMessage());
            }
        }
        try {
            Class.forName(null);
            check("forName(null) throws", false);
        } catch (NullPointerException expected) {
        }
        same("forName of a hidden class, asked by the system", hidden, Class.forName("p.Hidden"));
        Support.suiteCaller = true;
        try {
            Class.forName("p.Hidden");
            check("forName of a hidden class, asked by a suite, throws", false);
        } catch (ClassNotFoundException e) {
            same("message of forName of a hidden class, asked by a suite", "p.Hidden", e.getMessage());
        }
        same("forName of a visible class, asked by a suite", c, Class.forName("p.C"));
        Support.suiteCaller = false;
    }

    static void dynamicTable() throws Exception {
        try {
            Class.forIndex(-1);
            check("a run-time index without a dynamic table throws", false);
        } catch (NullPointerException expected) {
        }
        same("first table class", object, Class.forIndex(16));
        same("past the table", null, Class.forIndex(16 + Support.imageTable.length));
        try {
            Class.forIndex(10);
            check("a primitive code is no table index", false);
        } catch (ArrayIndexOutOfBoundsException expected) {
        }
        Class[] made = new Class[34];
        for (int n = 0; n < made.length; n++) {
            made[n] = make(null, 0x800000, object, 1, null);
            Class.registerDynamic(made[n], Support.internLookup("d.C" + n, true));
        }
        same("31st index", Short.valueOf((short) -31), get(made[30], "index"));
        same("32nd index skips -32", Short.valueOf((short) -33), get(made[31], "index"));
        same("32nd entry", made[31], Class.forIndex(-33));
        same("entry 31 stays empty", null, Class.forIndex(-32));
        same("table grown", Integer.valueOf(64), Integer.valueOf(((Class[]) get(null, "dynamicTable")).length));
        same("load state", Integer.valueOf(-3), get(made[5], "instanceSize"));
        same("dynamic class by name", made[33], Class.lookup("d.C33", false));
        same("the image's class comes first", a, Class.lookup("p.A", false));

        // Fill the index space up to its last index, -32767 (-32768 marks an unresolved class).
        Class last = null;
        for (int n = made.length; n < 32766; n++) {
            last = make(null, 0x800000, object, 1, null);
            Class.registerDynamic(last, "d.Filler");
        }
        same("last index", Short.valueOf((short) -32767), get(last, "index"));
        Class beyond = make(null, 0x800000, object, 1, null);
        try {
            Class.registerDynamic(beyond, Support.internLookup("d.Beyond", true));
            check("the index space runs out", false);
        } catch (Error expected) {
        }
        same("a refused class keeps no index", Short.valueOf((short) 0), get(beyond, "index"));
        same("and is not found", null, Class.lookup("d.Beyond", true));
        Class.resetDynamicClasses();
        same("reset forgets the run-time classes", null, Class.lookup("d.C0", true));
    }

    static void refusals() throws Exception {
        Class abstractClass = make("p.Abstract", ABSTRACT | IMAGE, object, 1, null);
        Class[] notInstantiable = {i, abstractClass, arrayA, intClass};
        for (int n = 0; n < notInstantiable.length; n++) {
            try {
                notInstantiable[n].newInstance();
                check("newInstance of " + notInstantiable[n] + " throws", false);
            } catch (InstantiationException expected) {
            }
        }
        Class noConstructor = make("p.NoCtor", IMAGE, object, 1, null);
        set(noConstructor, "defaultConstructor", Integer.valueOf(0));
        Class privateConstructor = make("p.Private", CTOR_PRIVATE | IMAGE, object, 1, null);
        Class noTypeRecord = make("p.NoType", IMAGE, object, 1, null);
        set(noTypeRecord, "typeRecord", Integer.valueOf(0));
        Class[] notAccessible = {noConstructor, privateConstructor, noTypeRecord};
        for (int n = 0; n < notAccessible.length; n++) {
            try {
                notAccessible[n].newInstance();
                check("newInstance of " + notAccessible[n] + " throws", false);
            } catch (IllegalAccessException expected) {
            }
        }
        // A hidden class a suite reached through an object's getClass(): not the suite's to make.
        Class hiddenMade = make("p.HiddenMade", IMAGE, object, 1, null);
        set(hiddenMade, "defaultConstructor", Integer.valueOf(64));
        set(hiddenMade, "typeRecord", Integer.valueOf(128));
        Support.suiteCaller = true;
        try {
            hiddenMade.newInstance();
            check("newInstance of a hidden class, asked by a suite, throws", false);
        } catch (IllegalAccessException expected) {
        }
        Support.suiteCaller = false;
        same("no resources without a suite", null, a.getResourceAsStream("x.png"));
        try {
            a.getResourceAsStream(null);
            check("getResourceAsStream(null) throws", false);
        } catch (NullPointerException expected) {
        }
    }

    /** With a suite running, forName asks its loader last and resources are named for it. */
    static void suiteLoader() throws Exception {
        SuiteClassLoader loader = new SuiteClassLoader();
        SuiteClassLoader.current = loader;
        try {
            same("forName of a class the table knows", a, Class.forName("p.A"));
            try {
                Class.forName("p.Never");
                check("forName of a missing class throws", false);
            } catch (ClassNotFoundException e) {
                same("the loader's ClassNotFoundException", "loader: p.Never", e.getMessage());
            }
            same("only the missing class is asked for", "class p.Never;", loader.asked.toString());
            // {class, name, what the loader is asked for}: relative names get the package in front.
            Object[][] cases = {
                {a, "x.png", "p/x.png"},
                {a, "/x.png", "/x.png"},
                {a, "a/../b.txt", "p/a/../b.txt"},
                {a, "", ""},
                {integer, "x.png", "java/lang/x.png"},
                {unnamed, "x.png", "x.png"},
            };
            for (int n = 0; n < cases.length; n++) {
                loader.asked.setLength(0);
                check("a stream for " + cases[n][1], ((Class) cases[n][0]).getResourceAsStream((String) cases[n][1]) != null);
                same("resource name asked for " + cases[n][1], cases[n][2] + ";", loader.asked.toString());
            }
            try {
                a.getResourceAsStream(null);
                check("getResourceAsStream(null) throws with a loader", false);
            } catch (NullPointerException expected) {
            }
        } finally {
            SuiteClassLoader.current = null;
        }
    }
}
