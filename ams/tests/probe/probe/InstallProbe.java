package probe;

import com.mivo.ams.InstallException;
import com.mivo.io.NativeFile;
import java.io.IOException;
import java.util.Vector;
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
 * "checks:PATH" runs every address listed in the device file PATH (one a line) through all the
 * installer's checks and stops where compilation would begin: "accepted" (with ", domain D" for a
 * signed suite) or the failure's line.
 *
 * It is compiled into a run-time image of its own: suites cannot reach the installer's classes.
 */
public class InstallProbe {
    /** A request that notes the state of every round. */
    static final class Traced extends InstallRequest {
        final StringBuffer trace = new StringBuffer();

        /** Stop before compiling (state 18): the suite passed every check. */
        boolean checksOnly;

        Traced(String address) {
            super(address, true, InstallRequest.FROM_COMMAND_LINE);
        }

        protected boolean localStep(Installer installer) {
            trace.append(trace.length() == 0 ? "" : " ").append(state);
            if (checksOnly && state == 18) {
                state = 25;
                return true;
            }
            return false;
        }
    }

    /** The lines of a device file. */
    static String[] lines(String path) throws IOException {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_READ);
        byte[] b;
        try {
            b = new byte[f.length()];
            for (int n = 0, got; n < b.length; n += got) {
                got = f.read(b, n, b.length - n);
                if (got <= 0) {
                    throw new IOException(path + " ends early");
                }
            }
        } finally {
            f.close();
        }
        Vector v = new Vector();
        String text = new String(b, "UTF-8");
        for (int start = 0; start < text.length();) {
            int end = text.indexOf('\n', start);
            end = end < 0 ? text.length() : end;
            if (end > start) {
                v.addElement(text.substring(start, end));
            }
            start = end + 1;
        }
        String[] out = new String[v.size()];
        v.copyInto(out);
        return out;
    }

    /** Every address of the list through the checks; a failure other than the installer's own is a fault. */
    static void checks(String list) throws IOException {
        String[] addresses = lines(list);
        for (int i = 0; i < addresses.length; i++) {
            Traced r = new Traced(addresses[i]);
            r.checksOnly = true;
            String name = addresses[i].substring(addresses[i].lastIndexOf('/') + 1);
            try {
                boolean accepted = Installer.getInstance().run(r);
                // A signed suite's trust is what it was accepted with.
                System.out.println(name + ": " + (accepted ? "accepted" : "not accepted")
                    + (accepted && r.signed ? ", domain " + r.domain : ""));
            } catch (InstallException e) {
                System.out.println(name + ": " + e.reason + " " + e.extra1 + " | " + e.getEnglishReason());
            } catch (IOException e) {
                System.out.println(name + ": io " + e);
            } catch (Throwable t) {
                System.out.println(name + ": FAULT " + t);
            } finally {
                Installer.cleanupTemp(r);
            }
        }
    }

    public static void main(String[] args) {
        if (args.length == 0) {
            System.out.println("no address");
            return;
        }
        SelectorStream.init();
        Installer.startUp();
        if (args[0].startsWith("checks:")) {
            try {
                checks(args[0].substring("checks:".length()));
            } catch (IOException e) {
                System.out.println("no list: " + e);
            }
            return;
        }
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
                        if (r.state != InstallRequest.FETCH_ARCHIVE) {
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
