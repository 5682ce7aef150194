package res;

import java.io.IOException;
import java.io.InputStream;

/** Resources of the running suite through Class.getResourceAsStream, named as the API says. */
public class ResourceTest {
    public static void main(String[] args) throws Exception {
        String[] names = {"data.txt", "/top.txt", "sub/deep.txt", "/res/sub/../data.txt", "sub\\deep.txt", "./data.txt",
            "../top.txt", "../../top.txt", "DATA.TXT", "ResourceTest.class", "/res/ResourceTest.class", "missing.txt",
            "", "empty.bin"};
        Class own = new ResourceTest().getClass();
        for (int i = 0; i < names.length; i++) {
            System.out.println("[" + names[i] + "] " + text(own.getResourceAsStream(names[i])));
        }
        System.out.println("by a class without package: " + text(Class.forName("Top").getResourceAsStream("top.txt")));
        System.out.println("by String, absolute: " + text("".getClass().getResourceAsStream("/res/data.txt")));
        System.out.println("by String, relative: " + text("".getClass().getResourceAsStream("data.txt")));
        try {
            own.getResourceAsStream(null);
        } catch (NullPointerException e) {
            System.out.println("null name: " + e);
        }
        try {
            Class.forName("res.Missing");
        } catch (ClassNotFoundException e) {
            System.out.println("forName of a class not in the suite: " + e.getMessage());
        }
        System.out.println("forName of a suite class: " + Class.forName("Top").getName());
    }

    static String text(InputStream in) throws IOException {
        if (in == null) {
            return "null";
        }
        StringBuffer s = new StringBuffer();
        for (int c; (c = in.read()) >= 0;) {
            s.append((char) c);
        }
        in.close();
        return "\"" + s.toString().trim() + "\"";
    }
}
