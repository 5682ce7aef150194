package failed;

/**
 * A suite with classes that fail verification (a wrong return type, old javac's subroutines,
 * switch tables longer than the code): the rest installs and runs, and every use of a failed class
 * throws.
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
        try {
            System.out.println("subroutines: " + Subroutines.run(1));
        } catch (Throwable e) {
            System.out.println("subroutines: " + e);
        }
        try {
            System.out.println("huge switches: " + Cases.all(1) + Cases.many(1));
        } catch (Throwable e) {
            System.out.println("huge switches: " + e);
        }
        System.out.println("still running");
    }
}
