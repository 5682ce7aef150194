package java.lang;

import com.mivo.compiler.SuiteClassLoader;
import com.mivo.vm.HeapAllocator;
import com.mivo.vm.VmRuntime;
import com.mivo.vm.VmStartupParams;
import java.io.InputStream;

/**
 * A class object. Image class objects and those made at run time share these first 60 bytes
 * (records/object.h ClassObject): the fields below are that record in declaration order, so
 * their order and types are its layout. Image class objects carry their method and field entries
 * after it; the image builder writes them, nothing here reads them.
 *
 * The class table lives in statics: the image's Class[] (index = position + 16, installed from
 * the start-up block on first use) and the table of classes made at run time (index ~position,
 * never -32). Names are compared by identity: every name stored in a class object is the
 * canonical interned String.
 *
 * The class is final and adds no virtual method, so its slots stay Object's three.
 */
public final class Class {
    /** Flag bits of the flags word (records/object.h ClassFlag). */
    private static final int PUBLIC = 0x1;
    private static final int FINAL = 0x10;
    private static final int INTERFACE = 0x200;
    private static final int ABSTRACT = 0x400;
    private static final int CTOR_PRIVATE = 0x8000;
    private static final int LINKED = 0x80000;
    private static final int INITIALIZED = 0x200000;
    private static final int RUNTIME_MADE = 0x800000;
    private static final int PRIMITIVE = 0x1000000;
    private static final int ARRAY = 0x2000000;
    private static final int VISIBLE = 0x80000000;
    /** An array class made at run time: final and abstract as the JVM's, linked, nothing to initialise. */
    private static final int RUNTIME_ARRAY = ARRAY | RUNTIME_MADE | LINKED | INITIALIZED | ABSTRACT | FINAL;
    private static final int ARRAY_INSTANCE_SIZE = 16;

    private static final int FIRST_TABLE_INDEX = 16;
    private static final int SKIPPED_DYNAMIC_INDEX = -32;
    /** The 16-bit index space ends here: -32768 is the code of an unresolved class. */
    private static final int EXHAUSTED_DYNAMIC_INDEX = -32768;
    private static final int FIRST_DYNAMIC_TABLE_LENGTH = 32;
    /** Load state (in instanceSize) of a class registered but not yet loaded. */
    private static final int NOT_LOADED = -3;

    private int flags;                 // 12 ClassFlag bits; 0-15 the access flags
    private String name;               // 16 interned dotted name, or null
    private Class superClass;           // 20 superclass (Object for interfaces); arrays: component
    private Class[] interfaces;         // 24 direct interfaces, or null
    private int instanceSize;          // 28 bytes; primitives: element size; < 0: load state
    private short depth;               // 32 number of superclasses
    private short slotCount;           // 34
    private int typeRecord;            // 36 address of the TypeRecord, or 0
    private int defaultConstructor;    // 40 code address of the no-argument constructor, or 0
    private int staticInitializer;     // 44 code address of <clinit>, or 0
    private short index;               // 48 class index
    private short availability;        // 50 0: always available
    private int initState;             // 52 loaded suites: the initialisation-state byte's address
    private short methodCount;         // 56
    private short fieldCount;          // 58

    // The run-time glue finds the next three statics by their place among Class's statics
    // (compile_service/vm_unit_runtime.cpp): keep table and dynamicTable the first two Class[]
    // statics and nextDynamicIndex the first int static.

    /** The image's class table. */
    private static Class[] table;
    /** Classes made at run time, entry ~index; null until the first is registered. */
    private static Class[] dynamicTable;
    /** The index the next class made at run time gets. */
    private static int nextDynamicIndex;
    /**
     * The array classes forName made, in order: a unit activated later installs its own table in
     * place of dynamicTable, and lookup enters them again from here (see madeArrayNamed).
     */
    private static Class[] madeArrays;
    private static int madeArrayCount;
    /** Availability bitmap and the word index of its first word; no part of the system installs one yet. */
    private static int[] availableBits;
    private static int availableBase;

    private Class() {
    }

    // ---------------------------------------------------------------------------------------
    // The class table

    /**
     * The image's class table, taken from the start-up block on first use (statics start at zero
     * in every VM life, so a new life installs it again).
     */
    private static Class[] classTable() {
        Class[] t = table;
        if (t == null) {
            t = (Class[]) VmStartupParams.classParam();
            table = t;
        }
        return t;
    }

    /**
     * The class of that name: image classes that are available (hidden ones only with
     * includeHidden), then the classes made at run time; null when there is none.
     */
    static Class lookup(String name, boolean includeHidden) {
        if (name == null) {
            throw new NullPointerException();
        }
        String interned = String.internLookup(name, false);
        if (interned == null) {
            return null;  // a text never interned cannot be a class name
        }
        Class[] t = classTable();
        for (int i = 0; i < t.length; i++) {
            Class c = t[i];
            if (c != null && c.name == interned && (c.flags & PRIMITIVE) == 0
                    && (c.availability == 0 || isAvailable(c.availability))
                    && (includeHidden || isVisible(c))) {
                return c;
            }
        }
        Class[] d = dynamicTable;
        if (d != null) {
            for (int i = 0; i < d.length; i++) {
                if (d[i] != null && d[i].name == interned) {
                    return d[i];
                }
            }
        }
        return madeArrayNamed(interned);
    }

    /**
     * The array class forName made under that name, entered again in the table of classes made at
     * run time when a unit activated since replaced that table; null when there is none, or when
     * its element class went with the unit that defined it (then it is dropped).
     */
    private static Class madeArrayNamed(String interned) {
        Class[] made = madeArrays;
        for (int i = 0; i < madeArrayCount; i++) {
            Class c = made[i];
            if (c.name != interned) {
                continue;
            }
            if (!isCurrent(c)) {
                if (!isCurrent(elementOf(c))) {
                    made[i] = made[--madeArrayCount];
                    made[madeArrayCount] = null;
                    return null;
                }
                registerDynamic(c, interned);
                c.instanceSize = ARRAY_INSTANCE_SIZE;
            }
            return c;
        }
        return null;
    }

    /** The innermost element class of an array class (c itself for another class). */
    private static Class elementOf(Class c) {
        while ((c.flags & ARRAY) != 0) {
            c = c.superClass;
        }
        return c;
    }

    /** An image class, or a class of the table of classes made at run time in use now. */
    private static boolean isCurrent(Class c) {
        if (c.index >= 0) {
            return true;
        }
        Class[] d = dynamicTable;
        int position = ~c.index;
        return d != null && position < d.length && d[position] == c;
    }

    /**
     * The search the system uses to resolve a name: hidden classes included, only linked ones
     * answered. A class whose load failed gives null when quiet, else NoClassDefFoundError.
     */
    static Class lookupLinked(String name, boolean quiet) {
        return lookupLinked(name, quiet, true);
    }

    /** lookupLinked over the classes application code may see, or over all with includeHidden. */
    private static Class lookupLinked(String name, boolean quiet, boolean includeHidden) {
        Class c = lookup(name, includeHidden);
        if (c == null) {
            return null;
        }
        if (c.instanceSize < 0 && c.instanceSize != NOT_LOADED) {
            if (quiet) {
                return null;
            }
            throw new NoClassDefFoundError(name);
        }
        return (c.flags & LINKED) != 0 ? c : null;
    }

    /** Visible to application code: made at run time, or part of the image's public interface. */
    static boolean isVisible(Class c) {
        while ((c.flags & ARRAY) != 0) {
            c = c.superClass;
        }
        return (c.flags & (RUNTIME_MADE | VISIBLE)) != 0 || c.index < 0;
    }

    /**
     * True when the method that called the public method asking this runs code a suite brought:
     * compiled on the device, outside the run-time image. Frames of the trace: this method,
     * `between` frames of this class, the public method, its caller (none of them is an inlined
     * leaf: each makes calls).
     */
    private static boolean calledBySuite(int between) {
        int callerPc = VmRuntime.stackTraceEntry(new Throwable(), 2 + between);
        return callerPc == 0 || !VmRuntime.isImageCode(callerPc);
    }

    /** The availability bitmap's bit for index a; false without a bitmap or outside it. */
    static boolean isAvailable(int a) {
        int[] bits = availableBits;
        if (bits == null) {
            return false;
        }
        int word = (a >> 5) - availableBase;
        return word >= 0 && word < bits.length && (bits[word] & (1 << (a & 31))) != 0;
    }

    /**
     * The class of a table index (>= 16) or a run-time index (< 0); null past the table's end.
     * Indices 0-15 name no table class: ArrayIndexOutOfBoundsException.
     */
    static Class forIndex(int classIndex) {
        if (classIndex >= FIRST_TABLE_INDEX) {
            Class[] t = classTable();
            int position = classIndex - FIRST_TABLE_INDEX;
            return position < t.length ? t[position] : null;
        }
        if (classIndex >= 0) {
            throw new ArrayIndexOutOfBoundsException();
        }
        Class[] d = dynamicTable;
        if (d == null) {
            throw new NullPointerException();
        }
        int position = ~classIndex;
        return position < d.length ? d[position] : null;
    }

    /**
     * Enters a class made at run time, giving it the next negative index and the load state
     * "not loaded". name must be the canonical interned String. java.lang.Error, with the class
     * left unregistered, when the 16-bit index space is used up.
     */
    static void registerDynamic(Class c, String name) {
        if (nextDynamicIndex == EXHAUSTED_DYNAMIC_INDEX) {
            throw new Error();
        }
        Class[] d = dynamicTable;
        if (d == null) {
            nextDynamicIndex = -1;
            d = new Class[FIRST_DYNAMIC_TABLE_LENGTH];
            dynamicTable = d;
        } else if (d.length <= ~nextDynamicIndex) {
            Class[] bigger = new Class[d.length * 2];
            System.arraycopy(d, 0, bigger, 0, d.length);
            d = bigger;
            dynamicTable = d;
        }
        int classIndex = nextDynamicIndex;
        c.name = name;
        c.index = (short) classIndex;
        d[~classIndex] = c;
        classIndex--;
        if (classIndex == SKIPPED_DYNAMIC_INDEX) {
            classIndex--;
        }
        nextDynamicIndex = classIndex;
        c.instanceSize = NOT_LOADED;
    }

    /** Forgets every class made at run time, with the index counter (the class system resets). */
    static void resetDynamicClasses() {
        dynamicTable = null;
        nextDynamicIndex = 0;
        madeArrays = null;
        madeArrayCount = 0;
    }

    // ---------------------------------------------------------------------------------------
    // Entries for natives: the same answers as isAssignableFrom and isInstance.

    static boolean Mivo_IsAssignableFrom(Class target, Class c) {
        return target.isAssignableFrom(c);
    }

    static boolean Mivo_IsInstance(Class target, Object o) {
        return target.isInstance(o);
    }

    // ---------------------------------------------------------------------------------------
    // The public methods

    public static Class forName(String className) throws ClassNotFoundException {
        Class c = named(className, 0);
        if ((c.flags & INITIALIZED) == 0) {
            VmRuntime.initializeClass(c);
        }
        return c;
    }

    /**
     * The class forName answers, not initialised: an array's element class is loaded, never
     * initialised, by naming the array. nesting counts the array names around this one.
     */
    private static Class named(String className, int nesting) throws ClassNotFoundException {
        if (className == null) {
            throw new NullPointerException();
        }
        if (className.length() == 0 || className.indexOf('/') >= 0) {
            throw new ClassNotFoundException(className);
        }
        Class c = lookupLinked(className, true);
        if (c != null && !isVisible(c) && calledBySuite(1 + 2 * nesting)) {
            // The system's own classes are not the suite's to name: the code that asks was
            // compiled on the device, so it sees the published API and its own classes only.
            c = lookupLinked(className, true, false);
        }
        if (c != null && c.instanceSize == NOT_LOADED) {
            // A name the suite's code mentions but no class file defines: its record only stands
            // in for the class so that the code using it throws when it runs.
            c = null;
        }
        if (c == null && className.charAt(0) == '[') {
            c = arrayClassNamed(className, nesting);
        }
        if (c == null) {
            SuiteClassLoader loader = SuiteClassLoader.current();
            if (loader != null) {
                c = loader.loadClass(className);
            }
            if (c == null) {
                throw new ClassNotFoundException(className);
            }
        }
        return c;
    }

    /**
     * An array class no code made, made now as the desktop JVM makes one on demand (its element
     * class found as forName finds it, and each array class between, found or made too); null
     * for a name that is no array descriptor, has more dimensions than a class file may, or whose
     * element class is not there. No code can make instances of it: it has no type record, and
     * compiled code only ever uses array classes made when it was compiled, which lookup finds.
     */
    private static Class arrayClassNamed(String name, int nesting) {
        int dimensions = 0;
        while (dimensions < name.length() && name.charAt(dimensions) == '[') {
            dimensions++;
        }
        if (dimensions > MAX_ARRAY_DIMENSIONS) {
            return null;
        }
        String rest = name.substring(dimensions);
        // The element class; a primitive one may be absent from the table (the image's arrays of
        // it then are all there is to build on).
        Class c = null;
        if (rest.length() == 1) {
            if ("ZCFDBSIJ".indexOf(rest.charAt(0)) < 0) {
                return null;
            }
            c = primitiveOfDescriptor(rest.charAt(0));
        } else if (rest.length() > 2 && rest.charAt(0) == 'L' && rest.charAt(rest.length() - 1) == ';'
                && rest.indexOf('[') < 0) {
            try {
                c = named(rest.substring(1, rest.length() - 1), nesting + 1);
            } catch (ClassNotFoundException e) {
                return null;  // named for the whole array, as the desktop JVM's message is
            }
        } else {
            return null;
        }
        // From one dimension outwards: a loop, not a call a level, however many there are.
        for (int d = dimensions - 1; d >= 0; d--) {
            String level = name.substring(d);
            Class found = lookupLinked(level, true);
            if (found != null && found.instanceSize != NOT_LOADED) {
                c = found;
            } else if (c == null) {
                return null;
            } else {
                c = newArrayClass(c, level);
            }
        }
        return c;
    }

    /** Makes, enters and keeps the array class of that name and component class. */
    private static Class newArrayClass(Class component, String name) {
        // Kept by name and compared by identity: made where it never moves, as its name is.
        HeapAllocator.setPinnedMode();
        Class made = new Class();
        made.flags = RUNTIME_ARRAY | (component.flags & PUBLIC);
        made.superClass = component;
        made.depth = 1;
        registerDynamic(made, String.internLookup(name, true));
        made.instanceSize = ARRAY_INSTANCE_SIZE;
        keepMadeArray(made);
        return made;
    }

    /** The most dimensions a class file's array descriptor may have (a u1 count). */
    private static final int MAX_ARRAY_DIMENSIONS = 255;

    private static void keepMadeArray(Class made) {
        Class[] list = madeArrays;
        if (list == null) {
            list = new Class[8];
            madeArrays = list;
        } else if (madeArrayCount == list.length) {
            Class[] bigger = new Class[list.length * 2];
            System.arraycopy(list, 0, bigger, 0, list.length);
            list = bigger;
            madeArrays = list;
        }
        list[madeArrayCount++] = made;
    }

    /** The primitive class of a one-letter field descriptor, or null. */
    private static Class primitiveOfDescriptor(char descriptor) {
        int code = "ZCFDBSIJ".indexOf(descriptor);
        if (code < 0) {
            return null;
        }
        // The primitive classes carry their newarray type code (4-11) as index.
        Class[] t = classTable();
        for (int i = 0; i < t.length; i++) {
            Class c = t[i];
            if (c != null && (c.flags & PRIMITIVE) != 0 && c.index == code + 4) {
                return c;
            }
        }
        return null;
    }

    /**
     * A new instance made by the no-argument constructor. The class is not initialised here. A
     * private constructor is as unreachable as a missing one: IllegalAccessException.
     */
    public Object newInstance() throws InstantiationException, IllegalAccessException {
        if ((flags & (ARRAY | PRIMITIVE | INTERFACE | ABSTRACT)) != 0) {
            throw new InstantiationException();
        }
        if (defaultConstructor == 0 || typeRecord == 0 || (flags & CTOR_PRIVATE) != 0) {
            throw new IllegalAccessException();
        }
        if (!isVisible(this) && calledBySuite(0)) {
            // A system class reached through getClass() of an object the API handed out.
            throw new IllegalAccessException();
        }
        Object o = allocInstance(this);
        VmRuntime.callAddress(defaultConstructor, o);
        return o;
    }

    /** A zeroed instance of c, fields not initialised. May collect. */
    private static native Object allocInstance(Class c);

    public boolean isInstance(Object obj) {
        return obj != null && isAssignableFrom(obj.getClass());
    }

    public boolean isAssignableFrom(Class cls) {
        if (cls == this) {
            return true;
        }
        if (cls == null) {
            throw new NullPointerException();
        }
        if (((flags | cls.flags) & PRIMITIVE) != 0) {
            return false;
        }
        if (superClass == null) {
            return true;  // java.lang.Object
        }
        if ((flags & ARRAY) != 0) {
            return (cls.flags & ARRAY) != 0 && superClass.isAssignableFrom(cls.superClass);
        }
        // cls's superclass chain down to depth 1, and the interfaces declared at each level with
        // their superinterfaces; an array class (depth 1, no interfaces) stops here.
        if (cls.depth > 1 && isAssignableFrom(cls.superClass)) {
            return true;
        }
        if ((flags & INTERFACE) != 0 && cls.interfaces != null) {
            Class[] list = cls.interfaces;
            for (int i = 0; i < list.length; i++) {
                if (isAssignableFrom(list[i])) {
                    return true;
                }
            }
        }
        return false;
    }

    public boolean isInterface() {
        return (flags & INTERFACE) != 0;
    }

    public boolean isArray() {
        return (flags & ARRAY) != 0;
    }

    /** The dotted name; a class without a kept name is "SystemClass" and its index. */
    public String getName() {
        if (name != null) {
            return name;
        }
        return "SystemClass" + index;
    }

    /**
     * Resources come from the running suite's JAR; without a suite class loader there are none.
     * A name that does not start with '/' is relative to this class's package; the loader
     * normalises the result and drops a leading '/'.
     */
    public InputStream getResourceAsStream(String name) {
        if (name == null) {
            throw new NullPointerException();
        }
        SuiteClassLoader loader = SuiteClassLoader.current();
        if (loader == null) {
            return null;
        }
        if (name.length() > 0 && name.charAt(0) != '/') {
            String own = getName();
            int dot = own.lastIndexOf('.');
            if (dot >= 0) {
                name = own.substring(0, dot + 1).replace('.', '/') + name;
            }
        }
        return loader.getResourceAsStream(name);
    }

    public String toString() {
        if ((flags & INTERFACE) != 0) {
            return "interface " + getName();
        }
        if ((flags & PRIMITIVE) != 0) {
            return getName();
        }
        return "class " + getName();
    }
}
