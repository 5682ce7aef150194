package corpus;

// An interface with constants and a superinterface.
public interface Shape extends Named {
    int SIDES_UNKNOWN = -1;
    String UNIT = "mm";

    int area();

    int sides();
}
