/** Made by name only (Class.forName): a subclass of one of the program's classes. */
public class Derived extends Base {
    String kind() {
        return "derived";
    }
}
