import com.mivo.util.Log;

/**
 * The library's log: its lines reach the console only when the host's log switch is on (the test
 * runs once with it off and once with MIVO_LOG=1); the program's own output always does.
 */
public class LogTest {
    public static void main(String[] args) {
        System.out.println("program: before");
        Log.line("log: a library diagnostic");
        if (Log.on()) {
            System.out.println("program: the switch is on");
        }
        System.out.println("program: after");
    }
}
