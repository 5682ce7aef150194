import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.SocketConnection;

import com.mivo.net.ConnectionManager;

/**
 * Sockets against the echo server: a megabyte both ways, a refused port, a blocked read woken by
 * a close from another thread, options and addresses, the stream rules, and 50 threads whose
 * connections make progress together; a host lookup that others run beside, and connections
 * lost without close that the collector closes. Arguments: the echo port, a port nobody listens
 * on, the tally server's port, and "buffered" when the socket buffer property is set.
 */
public class Sockets {
    static String echo;
    static String tally;

    public static void main(String[] args) throws Exception {
        echo = "socket://127.0.0.1:" + args[0];
        tally = "socket://127.0.0.1:" + args[2];
        if (args.length > 3) {
            buffered();
            return;
        }
        megabyte();
        refused(args[1]);
        closeWakesRead();
        options();
        streamRules();
        references();
        manyThreads();
        lookupBesideOthers(args[0]);
        lostConnections();
    }

    static SocketConnection open() throws IOException {
        return (SocketConnection) Connector.open(echo);
    }

    static int pattern(int i) {
        return (i * 31 + 7) & 0xFF;
    }

    static void megabyte() throws Exception {
        final SocketConnection c = open();
        final OutputStream out = c.openOutputStream();
        final int total = 1 << 20;
        Thread writer = new Thread() {
            public void run() {
                try {
                    byte[] b = new byte[4096];
                    for (int sent = 0; sent < total; sent += b.length) {
                        for (int i = 0; i < b.length; i++) {
                            b[i] = (byte) pattern(sent + i);
                        }
                        out.write(b, 0, b.length);
                    }
                    out.close();
                } catch (IOException e) {
                    System.out.println("writer: " + e);
                }
            }
        };
        writer.start();
        InputStream in = c.openInputStream();
        byte[] b = new byte[3000];
        int received = 0;
        boolean same = true;
        int n;
        while ((n = in.read(b, 0, b.length)) > 0) {
            for (int i = 0; i < n; i++) {
                same &= (b[i] & 0xFF) == pattern(received + i);
            }
            received += n;
        }
        writer.join();
        System.out.println("echoed " + received + " bytes, equal: " + same + ", then read() " + in.read());
        in.close();
        c.close();
    }

    static void refused(String port) {
        try {
            Connector.open("socket://127.0.0.1:" + port);
            System.out.println("refused port: opened");
        } catch (IOException e) {
            System.out.println("refused port: " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    static void closeWakesRead() throws Exception {
        SocketConnection c = open();
        final InputStream in = c.openInputStream();
        final String[] outcome = new String[1];
        Thread reader = new Thread() {
            public void run() {
                try {
                    outcome[0] = "read " + in.read();
                } catch (IOException e) {
                    outcome[0] = e.getClass().getName();
                }
            }
        };
        reader.start();
        Thread.sleep(300);
        System.out.println("reader still blocked: " + (outcome[0] == null));
        in.close();
        reader.join();
        System.out.println("close from another thread: " + outcome[0]);
        c.close();
    }

    static void options() throws Exception {
        SocketConnection c = open();
        c.setSocketOption(SocketConnection.DELAY, 0);
        System.out.print("DELAY 0 -> " + c.getSocketOption(SocketConnection.DELAY));
        c.setSocketOption(SocketConnection.DELAY, 1);
        System.out.println(", DELAY 1 -> " + c.getSocketOption(SocketConnection.DELAY));
        c.setSocketOption(SocketConnection.KEEPALIVE, 1);
        System.out.print("KEEPALIVE 1 -> " + c.getSocketOption(SocketConnection.KEEPALIVE));
        c.setSocketOption(SocketConnection.KEEPALIVE, 0);
        System.out.println(", KEEPALIVE 0 -> " + c.getSocketOption(SocketConnection.KEEPALIVE));
        c.setSocketOption(SocketConnection.LINGER, 5);
        System.out.print("LINGER 5 -> " + c.getSocketOption(SocketConnection.LINGER));
        c.setSocketOption(SocketConnection.LINGER, 0);
        System.out.println(", LINGER 0 -> " + c.getSocketOption(SocketConnection.LINGER));
        int rcv = c.getSocketOption(SocketConnection.RCVBUF);
        int snd = c.getSocketOption(SocketConnection.SNDBUF);
        c.setSocketOption(SocketConnection.RCVBUF, 1);
        c.setSocketOption(SocketConnection.SNDBUF, 1);
        System.out.println("buffer sizes unchanged by set: " + (rcv > 1 && snd > 1 && rcv == c.getSocketOption(SocketConnection.RCVBUF)
            && snd == c.getSocketOption(SocketConnection.SNDBUF)));
        tryOption(c, (byte) 5, 1);
        tryOption(c, SocketConnection.DELAY, -1);
        try {
            c.getSocketOption((byte) 5);
            System.out.println("get option 5: accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("get option 5: IllegalArgumentException");
        }
        System.out.println("address " + c.getAddress() + ", port is the echo port: " + echo.endsWith(":" + c.getPort())
            + ", local " + c.getLocalAddress() + ", local port above 0: " + (c.getLocalPort() > 0));
        c.close();
        try {
            c.getAddress();
        } catch (IOException e) {
            System.out.println("getAddress after close: " + e.getMessage());
        }
    }

    static void tryOption(SocketConnection c, byte option, int value) throws IOException {
        try {
            c.setSocketOption(option, value);
            System.out.println("set option " + option + " to " + value + ": accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("set option " + option + " to " + value + ": IllegalArgumentException");
        }
    }

    static void streamRules() throws Exception {
        SocketConnection c = open();
        InputStream in = c.openInputStream();
        in.close();
        try {
            c.openInputStream();
            System.out.println("second input stream: opened");
        } catch (IOException e) {
            System.out.println("second input stream: IOException " + e.getMessage());
        }
        try {
            in.read();
        } catch (IOException e) {
            System.out.println("read after close: " + e.getMessage());
        }
        OutputStream out = c.openOutputStream();
        c.close();
        out.write(7);  // the socket lives until its last stream closes
        out.close();
        try {
            out.write(7);
        } catch (IOException e) {
            System.out.println("write after close: " + e.getMessage());
        }
    }

    static void references() throws IOException {
        int before = ConnectionManager.references();
        SocketConnection a = open();
        SocketConnection b = open();
        System.out.print("data connection references: " + (ConnectionManager.references() - before));
        a.close();
        System.out.print(", " + (ConnectionManager.references() - before));
        b.close();
        System.out.println(", " + (ConnectionManager.references() - before));
    }

    // Each thread sends its rounds and waits for each echo; after the first round every thread
    // waits until all have done theirs, which only ends when blocked reads let others run.
    static final int THREADS = 50;
    static final int ROUNDS = 10;
    static int firstRoundsDone;
    static int roundsDone;
    static int failures;
    static final Object lock = new Object();

    static void manyThreads() throws Exception {
        Thread[] threads = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            threads[t] = new Thread() {
                public void run() {
                    try {
                        rounds(id);
                    } catch (Exception e) {
                        synchronized (lock) {
                            failures++;
                        }
                        System.out.println("thread " + id + ": " + e);
                    }
                }
            };
            threads[t].start();
        }
        for (int t = 0; t < THREADS; t++) {
            threads[t].join();
        }
        System.out.println(THREADS + " threads: " + roundsDone + " rounds echoed, " + failures + " failures");
    }

    static void rounds(int id) throws Exception {
        SocketConnection c = open();
        InputStream in = c.openInputStream();
        OutputStream out = c.openOutputStream();
        byte[] b = new byte[100];
        for (int r = 0; r < ROUNDS; r++) {
            for (int i = 0; i < b.length; i++) {
                b[i] = (byte) (id + r + i);
            }
            out.write(b, 0, b.length);
            int got = 0;
            byte[] back = new byte[100];
            while (got < back.length) {
                int n = in.read(back, got, back.length - got);
                if (n < 0) {
                    throw new IOException("early end");
                }
                got += n;
            }
            for (int i = 0; i < b.length; i++) {
                if (back[i] != b[i]) {
                    throw new IOException("changed byte");
                }
            }
            synchronized (lock) {
                roundsDone++;
                if (r == 0) {
                    firstRoundsDone++;
                    lock.notifyAll();
                    while (firstRoundsDone < THREADS) {
                        lock.wait();
                    }
                }
            }
        }
        in.close();
        out.close();
        c.close();
    }

    // The test holds every lookup back a second (MIVO_LOOKUP_DELAY_MS): another thread counts
    // its naps meanwhile, which it could not if the lookup held the VM thread.
    static boolean lookupDone;
    static int naps;

    static void lookupBesideOthers(String port) throws Exception {
        Thread napper = new Thread() {
            public void run() {
                try {
                    while (!lookupDone) {
                        Thread.sleep(20);
                        naps++;
                    }
                } catch (InterruptedException e) {
                }
            }
        };
        napper.start();
        SocketConnection c = (SocketConnection) Connector.open("socket://localhost:" + port);
        lookupDone = true;
        napper.join();
        System.out.println("localhost connects to " + c.getAddress() + ", another thread ran during the lookup: "
            + (naps >= 5));
        c.close();
        try {
            Connector.open("socket://no-such-host.invalid:" + port);
            System.out.println("unknown host: opened");
        } catch (IOException e) {
            System.out.println("unknown host: " + e.getClass().getName() + " " + e.getMessage());
        }
    }

    // Connections dropped without close (streams open, a byte sent) are closed by the collector:
    // the tally server sees each one end, and their data-connection references come back.
    static void lostConnections() throws Exception {
        int references = ConnectionManager.references();
        int before = tallyAsk('C');
        for (int i = 0; i < 3; i++) {
            loseOne();
        }
        int closed = 0;
        for (int tries = 0; tries < 100 && closed < 3; tries++) {
            System.gc();
            Thread.sleep(50);
            closed = tallyAsk('C') - before;
        }
        System.out.println("lost connections closed by the collector: " + closed + ", references back: "
            + (ConnectionManager.references() == references));
    }

    static void loseOne() throws IOException {
        SocketConnection c = (SocketConnection) Connector.open(tally);
        OutputStream out = c.openOutputStream();
        c.openInputStream();
        out.write('H');
        out.flush();
    }

    /** Sends one request byte to the tally server and reads its decimal answer. */
    static int tallyAsk(char kind) throws IOException {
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
        in.close();
        out.close();
        c.close();
        return n;
    }

    // With a 512-byte input buffer: small reads come from the buffer, a large one passes it.
    static void buffered() throws Exception {
        SocketConnection c = open();
        InputStream in = c.openInputStream();
        OutputStream out = c.openOutputStream();
        byte[] b = new byte[3000];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) pattern(i);
        }
        out.write(b, 0, b.length);
        out.close();
        byte[] back = new byte[3000];
        int got = 0;
        got += readSome(in, back, got, 10);
        System.out.println("first read of 10: " + got);
        // The echo may come in pieces: wait for the rest of it to arrive (not for a fixed time).
        for (int waited = 0; waited < 10000 && in.available() == 0; waited += 20) {
            Thread.sleep(20);
        }
        System.out.println("available after a small read: " + (in.available() > 0));
        while (got < back.length) {
            int n = readSome(in, back, got, got < 1000 ? 1000 : 7);
            if (n < 0) {
                break;
            }
            got += n;
        }
        boolean same = true;
        for (int i = 0; i < back.length; i++) {
            same &= back[i] == b[i];
        }
        System.out.println("buffered: " + got + " bytes, equal: " + same + ", then read() " + in.read());
        c.close();
        in.close();
    }

    static int readSome(InputStream in, byte[] b, int off, int len) throws IOException {
        return in.read(b, off, Math.min(len, b.length - off));
    }
}
