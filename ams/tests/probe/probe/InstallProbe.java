package probe;

import com.mivo.ams.InstallException;
import com.mivo.ams.InstallRequest;
import com.mivo.ams.Installer;
import com.mivo.ams.SelectorStream;

/**
 * Installs each address of its arguments (forced, as the preinstaller does) through the
 * installer itself and prints one line per address: "installed", "warning R", or the failure's
 * reason, extra1 and English text.
 *
 * It is compiled into a run-time image of its own: suites cannot reach the installer's classes.
 */
public class InstallProbe {
    public static void main(String[] args) {
        if (args.length == 0) {
            System.out.println("no address");
            return;
        }
        SelectorStream.init();
        Installer.startUp();
        for (int i = 0; i < args.length; i++) {
            String address = args[i];
            InstallRequest r = new InstallRequest(address, true, InstallRequest.FROM_COMMAND_LINE);
            String name = address.substring(address.lastIndexOf('/') + 1);
            try {
                if (Installer.getInstance().run(r)) {
                    System.out.println(name + ": installed");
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
