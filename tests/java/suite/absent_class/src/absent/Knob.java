package absent;

/**
 * A class of the suite as the program was compiled against it; the JAR holds an older version
 * without the method and the field (Knob.jasm).
 */
public class Knob {
    public int angle;

    public int turn() {
        return 1;
    }
}
