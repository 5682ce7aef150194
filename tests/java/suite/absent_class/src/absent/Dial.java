package absent;

/** A vendor class the program keeps in a field; the suite's JAR leaves it out. */
public class Dial {
    public int level;
}
