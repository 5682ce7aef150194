package failed;

/** Twin of Subroutines.jasm, whose run uses jsr and ret. */
public class Subroutines {
    public static int run(int n) {
        return 0;
    }
}
