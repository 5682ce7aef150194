package linkage;

/** Thing became an interface. */
public interface Thing {
}
