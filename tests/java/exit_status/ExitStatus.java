// Run with one argument, the exit status of the first life. Statuses 1, 2 and 5 restart the VM
// with no arguments and zeroed statics; the second life ends with 0. With "throw" main ends with
// an exception: the VM prints its trace and ends with 4, as the launcher's modes do.
public class ExitStatus {
    static int lives;

    public static void main(String[] args) {
        lives++;
        if (args.length > 0 && args[0].equals("throw")) {
            System.out.println("first life, main throws");
            throw new IllegalStateException("main failed");
        }
        if (args.length > 0) {
            System.out.println("first life, status " + args[0] + ", lives " + lives);
            System.exit(Integer.parseInt(args[0]));
        }
        System.out.println("second life, no arguments, lives " + lives);
        System.exit(0);
    }
}
