import java.util.Vector;

/** Made by name only (Class.forName): a subclass of a library class that is not final. */
public class LateVector extends Vector {
}
