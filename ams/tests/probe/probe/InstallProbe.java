package probe;

import com.mivo.ams.InstallException;
import com.mivo.ams.InstallListener;
import com.mivo.ams.InstallRequest;
import com.mivo.ams.Installer;
import com.mivo.ams.SelectorStream;

/**
 * Installs each address of its arguments (forced, as the preinstaller does) through the
 * installer itself and prints one line per address: "installed", "warning R", or the failure's
 * reason, extra1 and English text. "cancel-download:ADDRESS" cancels while the archive comes;
 * "cancel-commit:ADDRESS" tries to cancel once the commit point is passed (and says whether it
 * could); "cancel-trace:ADDRESS" (nothing is cancelled) adds the states the install went through.
 *
 * It is compiled into a run-time image of its own: suites cannot reach the installer's classes.
 */
public class InstallProbe {
    /** A request that notes the state of every round. */
    static final class Traced extends InstallRequest {
        final StringBuffer trace = new StringBuffer();

        Traced(String address) {
            super(address, true, InstallRequest.FROM_COMMAND_LINE);
        }

        protected boolean localStep(Installer installer) {
            trace.append(trace.length() == 0 ? "" : " ").append(state);
            return false;
        }
    }

    public static void main(String[] args) {
        if (args.length == 0) {
            System.out.println("no address");
            return;
        }
        SelectorStream.init();
        Installer.startUp();
        for (int i = 0; i < args.length; i++) {
            String address = args[i];
            String mode = "";
            if (address.startsWith("cancel-")) {
                mode = address.substring(0, address.indexOf(':'));
                address = address.substring(mode.length() + 1);
            }
            final Traced r = new Traced(address);
            final boolean[] late = new boolean[2];
            if (mode.equals("cancel-download")) {
                r.listener = new InstallListener() {
                    public boolean progress(int percent) {
                        if (r.state != 13) {
                            return true;  // the descriptor comes first
                        }
                        System.out.println("cancel while downloading: " + Installer.getInstance().cancel());
                        return true;
                    }
                };
            } else if (mode.equals("cancel-commit")) {
                r.listener = new InstallListener() {
                    public void aboutToCommit() {
                        new Thread() {
                            public void run() {
                                while (!r.committed) {
                                    Thread.yield();
                                }
                                late[1] = Installer.getInstance().cancel();
                                late[0] = true;
                            }
                        }.start();
                    }
                };
            }
            String name = address.substring(address.lastIndexOf('/') + 1);
            try {
                if (Installer.getInstance().run(r)) {
                    while (mode.equals("cancel-commit") && !late[0]) {
                        Thread.yield();
                    }
                    System.out.println(name + ": installed" + (late[0] ? ", cancel after the commit point: " + late[1] : "")
                        + (mode.equals("cancel-trace") ? ", states " + r.trace : ""));
                } else if (r.pendingWarning != null) {
                    System.out.println(name + ": warning " + r.pendingWarning.reason);
                    Installer.cleanupTemp(r);
                } else {
                    System.out.println(name + ": cancelled");
                }
            } catch (InstallException e) {
                System.out.println(name + ": " + e.reason + " " + e.extra1 + " | " + e.getEnglishReason());
                Installer.cleanupTemp(r);
            } catch (Throwable t) {
                System.out.println(name + ": " + t);
                Installer.cleanupTemp(r);
            }
        }
    }
}
