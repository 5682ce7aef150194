package exits;

/** Ends through Runtime.exit with a status that would restart an image's VM life. */
public class Main {
    public static void main(String[] args) {
        System.out.println("ending with " + args[0]);
        Runtime.getRuntime().exit(Integer.parseInt(args[0]));
        System.out.println("still running");
    }
}
