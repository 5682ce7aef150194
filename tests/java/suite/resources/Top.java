/** A suite class without a package. */
public class Top {
}
