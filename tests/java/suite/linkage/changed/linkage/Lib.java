package linkage;

/** The later library the JAR carries (the suite was compiled against src/linkage/Lib.java). */
public class Lib {
    public int statField;
    public static int instField;
    private int hiddenField = 5;
    private static int hiddenStatic = 6;

    public int flipped() {
        return 2;
    }

    public static int becameStatic() {
        return 3;
    }

    private static int secret() {
        return 4;
    }

    public static int openAndClose(Port port) {
        return port.open() + port.close();
    }
}
