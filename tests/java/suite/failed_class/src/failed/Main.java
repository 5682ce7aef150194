package failed;

/**
 * A suite with one class that fails verification: the rest installs and runs, and every use of
 * the failed class throws.
 */
public class Main {
    public static void main(String[] args) {
        System.out.println("good class: " + Good.twice(21));
        try {
            System.out.println("static call: " + Bad.value());
        } catch (Throwable e) {
            System.out.println("static call: " + e);
        }
        try {
            System.out.println("new: " + new Bad());
        } catch (Throwable e) {
            System.out.println("new: " + e);
        }
        try {
            System.out.println("forName: " + Class.forName("failed.Bad"));
        } catch (Throwable e) {
            System.out.println("forName: " + e);
        }
        System.out.println("still running");
    }
}
