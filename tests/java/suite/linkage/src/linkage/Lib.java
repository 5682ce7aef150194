package linkage;

/**
 * The library as the suite was compiled against it; the JAR carries the later one of
 * changed/linkage/Lib.java, which dropped, moved or changed each member below.
 */
public class Lib {
    public int goneField;
    public static int goneStatic;
    public static int statField;
    public int instField;
    public int hiddenField;
    public static int hiddenStatic;

    public static int gone() {
        return 1;
    }

    public static int flipped() {
        return 2;
    }

    public int becameStatic() {
        return 3;
    }

    public static int secret() {
        return 4;
    }

    public static int openAndClose(Port port) {
        return port.open();
    }
}
