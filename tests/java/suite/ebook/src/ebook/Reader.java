package ebook;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;

/**
 * An e-book reader and its dictionary, in the shapes such suites were written in: a 2 MB text
 * resource paged through in 4 KB chunks, opened again (the old stream still in its variable) to
 * jump to a page with skip, a paragraph read twice through mark and reset (or a second open
 * where the stream has no marks), the whole book read into one array when the heap allows it,
 * and a dictionary searched by halves through DataInputStream and skip.
 */
public class Reader {
    static final int PAGE = 4096;

    public static void main(String[] args) throws IOException {
        InputStream in = open("/book.txt");
        int size = in.available();
        byte[] page = new byte[PAGE];
        int total = 0, lines = 0, n;
        boolean told = false;
        while ((n = in.read(page, 0, PAGE)) != -1) {
            total += n;
            lines += count(page, n, (byte) '\n');
            if (total >= 100 * PAGE && !told) {
                System.out.println("a hundred pages in: available is the rest " + (in.available() == size - total));
                told = true;
            }
        }
        in.close();
        System.out.println("book: available " + size + ", read " + total + ", " + lines + " lines");

        // Page 300 of the book, then a paragraph read twice.
        in = open("/book.txt");
        long skipped = in.skip(300L * PAGE);
        System.out.println("skip to page 300: " + skipped + ", available " + (in.available() == size - skipped));
        String first = line(in);
        first = line(in);
        String again;
        if (in.markSupported()) {
            in.mark(PAGE);
            String a = line(in);
            in.reset();
            again = a + " / " + line(in);
        } else {
            in.close();
            in = open("/book.txt");
            in.skip(300L * PAGE + first.length());
            again = "?";
        }
        System.out.println("page 300 line: " + first.substring(0, first.indexOf(' ')) + ", read again equal: "
            + (again.equals("?") || again.substring(0, again.indexOf(" / ")).equals(again.substring(again.indexOf(" / ") + 3))));
        in.close();
        in = open("/book.txt");
        System.out.println("skip to 10 bytes before the end: " + in.skip(size - 10) + ", past the end: " + in.skip(10L * size)
            + ", then read " + in.read() + ", skip " + in.skip(10) + ", available " + in.available());
        in.close();

        // The whole book in one array, sized by available(), where the heap holds it.
        byte[] whole = null;
        in = open("/book.txt");
        try {
            whole = new byte[in.available()];
            new DataInputStream(in).readFully(whole);
        } catch (OutOfMemoryError e) {
            whole = null;  // paged reading instead: the same text
        }
        in.close();
        in = null;
        if (whole != null) {
            System.out.println("whole book: " + whole.length + " bytes, " + count(whole, whole.length, (byte) '\n') + " lines");
        } else {
            System.out.println("whole book: " + total + " bytes, " + lines + " lines");
        }
        whole = null;

        // The text as characters, through a Reader in 4096-character reads.
        InputStreamReader r = new InputStreamReader(open("/book.txt"), "UTF-8");
        char[] chars = new char[PAGE];
        int all = 0, umlauts = 0, kanji = 0;
        while ((n = r.read(chars, 0, chars.length)) != -1) {
            all += n;
            for (int i = 0; i < n; i++) {
                umlauts += chars[i] == '\u00f6' || chars[i] == '\u00fc' ? 1 : 0;
                kanji += chars[i] == '\u6771' ? 1 : 0;
            }
        }
        r.close();
        System.out.println("characters: " + all + ", umlauts " + umlauts + ", kanji " + kanji);

        String[] words = { "abacus", "mango", "word00000", "word19995", "word10000", "zebra", "\u00e4rger", "aardvark",
            "word100000", "zz" };
        for (int i = 0; i < words.length; i++) {
            System.out.println("look up " + words[i] + ": " + lookUp(words[i]));
        }
    }

    static InputStream open(String name) throws IOException {
        InputStream in = Reader.class.getResourceAsStream(name);
        if (in == null) {
            throw new IOException("no resource " + name);
        }
        return in;
    }

    static int count(byte[] b, int n, byte what) {
        int c = 0;
        for (int i = 0; i < n; i++) {
            c += b[i] == what ? 1 : 0;
        }
        return c;
    }

    /** The bytes up to the next line end, as ISO-8859-1 characters. */
    static String line(InputStream in) throws IOException {
        StringBuffer b = new StringBuffer();
        int c;
        while ((c = in.read()) != -1 && c != '\n') {
            b.append((char) c);
        }
        return b.toString();
    }

    /** The record number of the word and the probes it took, by halves over dict.bin. */
    static String lookUp(String word) throws IOException {
        DataInputStream d = new DataInputStream(open("/dict.bin"));
        int count = d.readInt();
        d.close();
        int low = 0, high = count - 1, probes = 0;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            d = new DataInputStream(open("/dict.bin"));
            long want = 4 + mid * 32L;
            long at = 0;
            while (at < want) {
                long s = d.skip(want - at);
                if (s <= 0) {
                    throw new IOException("skip stopped at " + at);
                }
                at += s;
            }
            String key = d.readUTF();
            d.close();
            probes++;
            int c = key.compareTo(word);
            if (c == 0) {
                return "record " + mid + " of " + count + ", " + probes + " probes";
            }
            if (c < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        return "absent, " + probes + " probes";
    }
}
