import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.SocketConnection;

/**
 * Two VM lives in one process: the first leaves two connections to the tally server open (held
 * by a static, so only the end of the life can close them) and exits with status 1, which
 * restarts the VM; the second finds both closed. The tally server's port is the property
 * "mivo.test.tally".
 */
public class Lives {
    static SocketConnection[] held = new SocketConnection[2];

    public static void main(String[] args) throws Exception {
        String tally = "socket://127.0.0.1:" + System.getProperty("mivo.test.tally");
        if (ask(tally, 'L') == 1) {
            for (int i = 0; i < held.length; i++) {
                held[i] = (SocketConnection) Connector.open(tally);
                OutputStream out = held[i].openOutputStream();
                out.write('H');
                out.flush();
            }
            System.out.println("first life: " + ask(tally, 'C') + " closed, two left open");
            System.exit(1);
        }
        int closed = 0;
        for (int tries = 0; tries < 100 && closed < 2; tries++) {
            closed = ask(tally, 'C');
            Thread.sleep(50);
        }
        System.out.println("second life: " + closed + " closed");
    }

    static int ask(String tally, char kind) throws IOException {
        SocketConnection c = (SocketConnection) Connector.open(tally);
        OutputStream out = c.openOutputStream();
        InputStream in = c.openInputStream();
        out.write(kind);
        out.flush();
        int n = 0;
        int ch;
        while ((ch = in.read()) >= '0' && ch <= '9') {
            n = n * 10 + ch - '0';
        }
        c.close();
        in.close();
        out.close();
        return n;
    }
}
