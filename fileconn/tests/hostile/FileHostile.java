import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;

/**
 * What another process on the host can plant in the memory card's folder while a MIDlet works
 * there (run_check.py --traps): a named pipe, which no file operation may wait on, and a folder
 * that a loop keeps turning into a symbolic link towards the folder outside and back, which no
 * write may follow. Beside them names no file system likes: of 300 and 5000 characters, with
 * control characters, and two that differ only in case. Each prints what came of it; the
 * harness checks that nothing outside the device root changed.
 */
public class FileHostile extends HostileCases {
    static final String CARD = "file:///MemoryCard/";

    static FileConnection open(String url) throws Exception {
        return (FileConnection) Connector.open(url, Connector.READ_WRITE);
    }

    public static void main(String[] args) {
        pipe();
        names();
        flipping();
        System.out.println("done");
    }

    static void pipe() {
        final String url = CARD + "pipe";
        check("pipe exists", new Case() {
            public Object run() throws Exception {
                FileConnection c = open(url);
                try {
                    return c.exists() + " directory " + c.isDirectory();
                } finally {
                    c.close();
                }
            }
        });
        check("pipe read", new Case() {
            public Object run() throws Exception {
                FileConnection c = open(url);
                try {
                    InputStream in = c.openInputStream();
                    return "read " + in.read();
                } finally {
                    c.close();
                }
            }
        });
        check("pipe create", new Case() {
            public Object run() throws Exception {
                FileConnection c = open(url);
                try {
                    c.create();
                    return "created";
                } finally {
                    c.close();
                }
            }
        });
        check("pipe write", new Case() {
            public Object run() throws Exception {
                FileConnection c = open(url);
                try {
                    OutputStream out = c.openOutputStream();
                    out.write(1);
                    out.close();
                    return "written";
                } finally {
                    c.close();
                }
            }
        });
        check("pipe truncate", new Case() {
            public Object run() throws Exception {
                FileConnection c = open(url);
                try {
                    c.truncate(0);
                    return "truncated";
                } finally {
                    c.close();
                }
            }
        });
    }

    static void names() {
        String[][] table = {
            {"name of 300 characters", repeat("n", 300)},
            {"name of 5000 characters", repeat("n", 5000)},
            {"path of 300 folders", repeat("d/", 300) + "x"},
            {"name with control characters", "a%01b%0Ac%7Fd"},
            {"name of a tab", "%09"},
            {"name with a NUL", "a%00b"},
        };
        for (int i = 0; i < table.length; i++) {
            final String url = CARD + table[i][1];
            check(table[i][0], new Case() {
                public Object run() throws Exception {
                    FileConnection c = open(url);
                    try {
                        c.create();
                        OutputStream out = c.openOutputStream();
                        out.write('x');
                        out.close();
                        String r = "created, size " + c.fileSize();
                        c.delete();
                        return r;
                    } finally {
                        c.close();
                    }
                }
            });
        }
        check("names differing in case", new Case() {
            public Object run() throws Exception {
                FileConnection a = open(CARD + "Case.txt");
                FileConnection b = open(CARD + "case.txt");
                try {
                    a.create();
                    String r = "other exists " + b.exists();
                    a.delete();
                    return r;
                } finally {
                    a.close();
                    b.close();
                }
            }
        });
        check("deleted under an open stream", new Case() {
            public Object run() throws Exception {
                FileConnection a = open(CARD + "held.txt");
                FileConnection b = open(CARD + "held.txt");
                try {
                    a.create();
                    OutputStream out = a.openOutputStream();
                    b.delete();
                    out.write(1);
                    out.close();
                    return "a exists " + a.exists() + ", b exists " + b.exists();
                } finally {
                    a.close();
                    b.close();
                }
            }
        });
        check("folder renamed under an open connection", new Case() {
            public Object run() throws Exception {
                FileConnection dir = open(CARD + "moving/");
                FileConnection inside = null;
                try {
                    dir.mkdir();
                    inside = open(CARD + "moving/x.txt");
                    inside.create();
                    dir.rename("moved");
                    String r = "inside exists " + inside.exists();
                    try {
                        inside.create();
                        r += ", made again";
                        inside.delete();
                    } catch (Exception e) {
                        r += ", not made again";
                    }
                    FileConnection moved = open(CARD + "moved/x.txt");
                    moved.delete();
                    moved.close();
                    for (Enumeration e = dir.list(); e.hasMoreElements();) {
                        r += " " + e.nextElement();
                    }
                    dir.delete();
                    FileConnection again = open(CARD + "moving/");
                    if (again.exists()) {
                        again.delete();
                    }
                    again.close();
                    return r;
                } finally {
                    dir.close();
                    if (inside != null) {
                        inside.close();
                    }
                }
            }
        });
    }

    /**
     * While the harness turns "flip" from a folder into a link towards the outside and back, write
     * a file in it 1500 times: each write lands in the folder or is refused.
     */
    static void flipping() {
        check("writes into a folder turned into a link and back", new Case() {
            public Object run() throws Exception {
                int written = 0;
                int refused = 0;
                for (int i = 0; i < 1500; i++) {
                    try {
                        FileConnection c = open(CARD + "flip/w" + (i % 8) + ".txt");
                        try {
                            if (!c.exists()) {
                                c.create();
                            }
                            OutputStream out = c.openOutputStream();
                            out.write('w');
                            out.close();
                            written++;
                        } finally {
                            c.close();
                        }
                    } catch (Exception e) {
                        refused++;
                    }
                }
                return written + refused == 1500 ? "each written or refused" : "lost " + (1500 - written - refused);
            }
        });
    }
}
