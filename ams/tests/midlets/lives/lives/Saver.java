package lives;

import java.io.IOException;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;

/** Writes file:///Root/CALLER.txt (one permission question of an untrusted suite) and says how it went. */
final class Saver {
    private Saver() {
    }

    static void save(String caller) {
        try {
            FileConnection f = (FileConnection) Connector.open("file:///Root/" + caller + ".txt", Connector.WRITE);
            try {
                f.create();
                OutputStream out = f.openOutputStream();
                out.write(caller.getBytes());
                out.close();
            } finally {
                f.close();
            }
            System.out.println(caller + ": written");
        } catch (SecurityException e) {
            System.out.println(caller + ": SecurityException");
        } catch (IOException e) {
            System.out.println(caller + ": " + e);
        }
    }
}
