import com.mivo.rms.SuiteStorage;

// The record store checks, one group per first argument; each group's output is compared with
// its expectation file (checks/<group>.expected).
public class RmsChecks {
    public static void main(String[] args) throws Exception {
        // A VM restarted by exit status 1 runs again without arguments: the persistence check's second life.
        String group = args.length > 0 ? args[0] : "persist";
        if (group.equals("format")) {
            FormatChecks.run();
        } else if (group.equals("api")) {
            ApiChecks.run();
        } else if (group.equals("enumeration")) {
            EnumerationChecks.run();
        } else if (group.equals("space")) {
            SpaceChecks.run();
        } else if (group.equals("handles")) {
            HandleChecks.run();
        } else if (group.equals("fill")) {
            FillChecks.run(args);
        } else if (group.equals("damage")) {
            DamageChecks.run(args.length > 1 ? Integer.parseInt(args[1]) : 300);
        } else if (group.equals("persist")) {
            PersistChecks.run(args.length > 1 ? args[1] : "restarted");
        } else if (group.equals("crash-loop")) {
            CrashLoop.loop(Integer.parseInt(args[1]), Integer.parseInt(args[2]));
        } else if (group.equals("crash-dump")) {
            CrashLoop.dump();
        } else {
            System.out.println("unknown group: " + group);
            System.exit(2);
        }
        SuiteStorage.clearCurrent();
    }
}
