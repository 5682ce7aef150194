import com.mivo.compiler.SuiteClassLoader;
import com.mivo.zip.ZipArchive;
import java.io.IOException;
import java.io.InputStream;

/**
 * The archive's Java face and the suite class loader over a JAR of resources, called directly
 * (suites cannot reach these classes). Arguments: the JAR, a file that is no archive.
 */
public class ZipFace {
    public static void main(String[] args) throws Exception {
        String jar = args[0];
        System.out.println("no suite, no resources: " + text(ZipFace.class.getResourceAsStream("/top.txt")));
        archive(jar, args[1]);
        loader(jar);
        damaged(args[2]);
    }

    /** A damaged entry: the archive reports it, the loader prints it and answers null. */
    static void damaged(String jar) throws IOException {
        ZipArchive zip = ZipArchive.openFile(jar);
        try {
            zip.readEntryBytes("top.txt");
        } catch (IOException e) {
            System.out.println("damaged entry: " + e.getMessage());
        }
        System.out.println("next entry: " + text(zip.readEntryBytes("res/data.txt")));
        // Its directory declares more bytes than the archive can hold: refused before anything of
        // that size is allocated.
        try {
            zip.readEntryBytes("res/sub/deep.txt");
        } catch (IOException e) {
            System.out.println("an entry whose declared size the archive cannot hold: " + e);
        }
        SuiteClassLoader.install(jar);
        System.out.println("loader, damaged entry: " + text(SuiteClassLoader.current().getResourceAsStream("top.txt")));
    }

    static void archive(String jar, String notAnArchive) throws IOException {
        String[] unopenable = {jar + ".missing", notAnArchive};
        for (int i = 0; i < unopenable.length; i++) {
            try {
                ZipArchive.openFile(unopenable[i]);
                System.out.println("opened " + unopenable[i]);
            } catch (IOException e) {
                System.out.println("cannot open " + (i == 0 ? "a missing file" : "a text file") + ": " + e.getMessage());
            }
        }
        ZipArchive zip = ZipArchive.openFile(jar);
        System.out.println("top.txt: " + text(zip.readEntryBytes("top.txt")));
        System.out.println("TOP.TXT: " + text(zip.readEntryBytes("TOP.TXT")));
        System.out.println("res/empty.bin: " + zip.readEntryBytes("res/empty.bin").length + " bytes");
        System.out.println("a class entry, read as data: " + zip.readEntryBytes("res/Fake.class").length + " bytes");
        System.out.println("stream of res/data.txt: " + text(zip.getInputStream("res/data.txt")));
        zip.close();
        zip.close();
        System.out.println("after close: " + text(zip.readEntryBytes("top.txt")));
    }

    static void loader(String jar) throws IOException {
        SuiteClassLoader.install(jar + ".missing");
        System.out.println("loader without archive: " + text(SuiteClassLoader.current().getResourceAsStream("top.txt")));
        SuiteClassLoader.install(jar);
        SuiteClassLoader loader = SuiteClassLoader.current();
        String[] names = {"top.txt", "/res/data.txt", "res\\sub\\deep.txt", "res//sub/./deep.txt",
            "res/sub/../data.txt", "../top.txt", "res/DATA.TXT", "res/Fake.class", "", "/", "res/missing", null};
        for (int i = 0; i < names.length; i++) {
            System.out.println("[" + names[i] + "] " + text(loader.getResourceAsStream(names[i])));
        }
        InputStream empty = loader.getResourceAsStream("res/empty.bin");
        System.out.println("res/empty.bin: available " + empty.available() + ", read " + empty.read());
        try {
            loader.loadClass("ZipFace");
        } catch (ClassNotFoundException e) {
            System.out.println("loadClass never loads: " + e.getMessage());
        }
        try {
            Class.forName("no.such.Class");
        } catch (ClassNotFoundException e) {
            System.out.println("forName asks the loader: " + e.getMessage());
        }
        System.out.println("by class, no package: " + text(ZipFace.class.getResourceAsStream("top.txt")));
        System.out.println("by class, java.lang: " + text("".getClass().getResourceAsStream("../../res/data.txt")));
    }

    static String text(byte[] data) {
        return data == null ? "null" : "\"" + new String(data).trim() + "\"";
    }

    static String text(InputStream in) throws IOException {
        if (in == null) {
            return "null";
        }
        byte[] buffer = new byte[256];
        int n = 0;
        for (int got; (got = in.read(buffer, n, buffer.length - n)) > 0;) {
            n += got;
        }
        return "\"" + new String(buffer, 0, n).trim() + "\"";
    }
}
