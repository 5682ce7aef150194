import java.util.Hashtable;
import java.util.Vector;

/**
 * The text and collection operations parsers lean on, at their edges, against the reference JVM:
 * Strings over arrays, over shared buffers and as literals (hash, equality, searches, regions),
 * StringBuffers reused after toString, Integer.parseInt and toString at every boundary, Hashtables
 * grown from their default size (a subclass's rehash still called), and locks: thin, re-entered,
 * released by an exception, and contended at release; null locks, recursion, wait and notify
 * inside a block, and a lock released by an exception unwinding through the method that took it;
 * an inflated lock (a Vector's, its synchronized methods too) taken again and again while another
 * thread waits on it, handed over when contended at release, and waited on and notified.
 */
public class TextLibrary {
    static void p(String what, Object value) {
        System.out.println(what + " = " + value);
    }

    static String made(String s) {
        return new StringBuffer(s).toString();
    }

    public static void main(String[] args) throws Exception {
        strings();
        unitRuns();
        buffers();
        parsing();
        decimal();
        tables();
        locks();
        lockEdges();
        inflatedLocks();
    }

    static void strings() {
        StringBuffer longText = new StringBuffer();
        for (int i = 0; i < 500; i++) {
            longText.append((char) ('a' + i % 26));
        }
        String big = longText.toString();
        String bigAgain = made(big);
        String[] samples = {"", made(""), "lemons", made("lemons"), "lemonS", made("lemon"), big, bigAgain,
            big.substring(1), bigAgain.substring(0, 499) + "g", "\u00e9t\u00e9", made("\u00e9t\u00e9")};
        for (int i = 0; i < samples.length; i++) {
            p("hash " + i, new Integer(samples[i].hashCode()));
            StringBuffer row = new StringBuffer();
            for (int j = 0; j < samples.length; j++) {
                row.append(samples[i].equals(samples[j]) ? '=' : '.');
                int c = samples[i].compareTo(samples[j]);
                row.append(c < 0 ? '<' : c > 0 ? '>' : '0');
            }
            p("equals/compareTo " + i, row);
        }
        p("equals null", new Boolean("x".equals(null)));
        p("equals other class", new Boolean("1".equals(new Integer(1))));
        String shared = made("xxabcabcxx");
        String middle = shared.substring(2, 8);
        String[] hosts = {"abcabc", middle, made("abcabc")};
        for (int h = 0; h < hosts.length; h++) {
            String s = hosts[h];
            p(h + " charAt", "" + s.charAt(0) + s.charAt(5));
            p(h + " indexOf", s.indexOf('c') + " " + s.indexOf('c', 3) + " " + s.indexOf('x') + " " + s.indexOf('a', -4)
                + " " + s.indexOf('a', 99) + " " + s.lastIndexOf('b') + " " + s.lastIndexOf('b', 3));
            p(h + " indexOf(String)", s.indexOf("ca") + " " + s.indexOf("abc", 1) + " " + s.indexOf("bcx")
                + " " + s.indexOf(made("cab")) + " " + s.indexOf("c", 5) + " " + s.indexOf("abcabca"));
            p(h + " startsWith", s.startsWith("abc") + " " + s.startsWith(made("bca"), 1) + " " + s.startsWith("c", 5)
                + " " + s.startsWith("cx", 5) + " " + s.startsWith("", 6) + " " + s.startsWith("a", -1)
                + " " + s.endsWith("bc") + " " + s.endsWith(middle));
            p(h + " regionMatches", s.regionMatches(false, 3, "xabc", 1, 3) + " " + s.regionMatches(false, 3, "xabd", 1, 3)
                + " " + s.regionMatches(true, 0, "ABCABC", 0, 6) + " " + s.regionMatches(false, 4, "bc", 0, 3)
                + " " + s.regionMatches(false, 0, "abc", -1, 1) + " " + s.regionMatches(false, 1, made("zzbc"), 2, 2));
            try {
                s.charAt(6);
                p(h + " charAt(6)", "no exception");
            } catch (StringIndexOutOfBoundsException e) {
                p(h + " charAt(6)", "StringIndexOutOfBoundsException");
            }
            try {
                s.charAt(-1);
                p(h + " charAt(-1)", "no exception");
            } catch (StringIndexOutOfBoundsException e) {
                p(h + " charAt(-1)", "StringIndexOutOfBoundsException");
            }
        }
    }

    /**
     * Every run of units of a text against every other of its length, the text held as a literal,
     * a copy, and copies shifted by one and two units (a run then starts on the other or the same
     * side of a word boundary), units up to 0xFFFF among them.
     */
    static void unitRuns() {
        String text = "abcdefgh\u00e9\u8000\uffff\u0000abcdefgh";
        String[] hosts = {text, made(text), made("x" + text), "xy" + text};
        int[] starts = {0, 0, 1, 2};
        for (int len = 0; len <= 13; len++) {
            int equal = 0;
            int hashes = 0;
            int found = 0;
            StringBuffer regions = new StringBuffer();
            for (int h = 0; h < hosts.length; h++) {
                for (int at = 0; at + len <= text.length(); at++) {
                    String run = hosts[h].substring(starts[h] + at, starts[h] + at + len);
                    hashes = hashes * 31 + run.hashCode();
                    found = found * 7 + run.indexOf('a') + 3 * run.indexOf('\uffff', 1) + 5 * run.indexOf(0, len - 2)
                        + 11 * run.indexOf('h', -3) + 13 * run.indexOf('a' + 0x10000) + 17 * run.indexOf(-1);
                    for (int g = 0; g < hosts.length; g++) {
                        for (int other = 0; other + len <= text.length(); other++) {
                            String against = hosts[g].substring(starts[g] + other, starts[g] + other + len);
                            if (run.equals(against)) {
                                equal++;
                            }
                            if (hosts[h].regionMatches(false, starts[h] + at, against, 0, len)
                                != run.startsWith(against)) {
                                regions.append(h).append(at).append(g).append(other).append(' ');
                            }
                        }
                    }
                }
            }
            p("runs of " + len, equal + " equal, hashes " + hashes + ", found " + found + ", regions differing from startsWith: " + regions);
        }
        String copy = made(text);
        StringBuffer changed = new StringBuffer();
        for (int k = 0; k < text.length(); k++) {
            StringBuffer one = new StringBuffer(text);
            one.setCharAt(k, (char) (text.charAt(k) ^ (k % 2 == 0 ? 0x8000 : 1)));
            String s = one.toString();
            changed.append(s.equals(copy) ? '=' : '.').append(copy.equals(s) ? '=' : '.')
                .append(s.regionMatches(false, 0, text, 0, k) ? 'r' : '-')
                .append(s.regionMatches(false, k + 1, text, k + 1, text.length() - k - 1) ? 'r' : '-')
                .append(s.startsWith(text.substring(0, k + 1)) ? 's' : '-').append(' ');
        }
        p("one unit changed", changed);
        p("ends", text.startsWith(text.substring(20), 20) + " " + text.startsWith("", text.length()) + " "
            + text.startsWith("h", text.length()) + " " + copy.regionMatches(false, text.length(), "", 0, 0) + " "
            + copy.regionMatches(false, 20, text, 20, 2) + " " + copy.endsWith(text) + " " + copy.indexOf('h', 20)
            + " " + copy.indexOf('h', 21) + " " + copy.indexOf('h', Integer.MAX_VALUE) + " " + copy.indexOf("h\u00e9")
            + " " + "".hashCode() + " " + made("").indexOf(0) + " " + made("").equals(""));
        try {
            copy.startsWith(null, 0);
        } catch (NullPointerException e) {
            p("startsWith(null)", "NullPointerException");
        }
        try {
            copy.regionMatches(false, 0, null, 0, 1);
        } catch (NullPointerException e) {
            p("regionMatches(null)", "NullPointerException");
        }
    }

    static void buffers() {
        StringBuffer sb = new StringBuffer();
        String[] made = new String[40];
        for (int i = 0; i < made.length; i++) {
            for (int k = 0; k <= i; k++) {
                sb.append((char) ('A' + (i + k) % 26));
            }
            made[i] = sb.toString();
            if (i % 3 == 0) {
                sb.setLength(i / 2);  // keeps a prefix that the String shares
            } else {
                sb.setLength(0);
            }
        }
        StringBuffer all = new StringBuffer();
        for (int i = 0; i < made.length; i++) {
            all.append(made[i].length()).append(':').append(made[i]).append(' ');
        }
        p("reused buffer", all);
        p("left in the buffer", sb);
        sb.setLength(3);
        p("setLength past the end", new Integer(sb.toString().charAt(2)));
    }

    static void parsing() {
        String[] texts = {"0", "-0", "7", "-7", "00012", "2147483647", "-2147483648", "2147483648", "-2147483649",
            "2147483650", "-2147483650", "21474836470", "99999999999", "", "-", "--1", "1-", "12a", " 1", "1 ", "a",
            "/", ":", "0x10", "1000000000", "-1000000000", "214748364", "-214748364", "214748365"};
        int[] radixes = {10, 16, 2, 36, 8};
        for (int r = 0; r < radixes.length; r++) {
            StringBuffer row = new StringBuffer();
            for (int i = 0; i < texts.length; i++) {
                String s = i % 2 == 0 ? texts[i] : made(texts[i]);
                try {
                    row.append(Integer.parseInt(s, radixes[r]));
                } catch (NumberFormatException e) {
                    row.append("NFE");
                }
                row.append(' ');
            }
            p("parseInt radix " + radixes[r], row);
        }
        String[] other = {"7fffffff", "-80000000", "80000000", "zz", "-ZZ", "1111111111111111111111111111111",
            "-10000000000000000000000000000000", "10000000000000000000000000000000", "zik0zj", "zik0zk", "-zik0zk"};
        int[] otherRadix = {16, 16, 16, 36, 36, 2, 2, 2, 36, 36, 36};
        for (int i = 0; i < other.length; i++) {
            try {
                p("parseInt(" + other[i] + ", " + otherRadix[i] + ")", new Integer(Integer.parseInt(other[i], otherRadix[i])));
            } catch (NumberFormatException e) {
                p("parseInt(" + other[i] + ", " + otherRadix[i] + ")", "NFE");
            }
        }
        String[] inside = {"x-2147483648x".substring(1, 12), made("x-2147483649x").substring(1, 12), made("a77b").substring(1, 3),
            "9-0".substring(1), made("12 ").substring(0, 2), "-".substring(0, 1)};
        StringBuffer substrings = new StringBuffer();
        for (int i = 0; i < inside.length; i++) {
            try {
                substrings.append(Integer.parseInt(inside[i])).append(' ');
            } catch (NumberFormatException e) {
                substrings.append("NFE ");
            }
        }
        p("parseInt of substrings", substrings);
        int[] badRadix = {1, 37, 0, -10};
        for (int i = 0; i < badRadix.length; i++) {
            try {
                p("parseInt radix " + badRadix[i], new Integer(Integer.parseInt("1", badRadix[i])));
            } catch (NumberFormatException e) {
                p("parseInt radix " + badRadix[i], "NumberFormatException");
            }
        }
        try {
            Integer.parseInt(null);
        } catch (NumberFormatException e) {
            p("parseInt(null)", "NumberFormatException");
        }
        StringBuffer digits = new StringBuffer();
        for (char c = 0; c < 128; c++) {
            digits.append(Character.digit(c, 10)).append(Character.digit(c, 16)).append(Character.digit(c, 36)).append(',');
        }
        p("digit", digits);
        // Radixes at and past their bounds, the letters' ends and Latin-1 letters past them.
        char[] edges = {'0', '1', '9', 'a', 'A', 'z', 'Z', '{', '[', '@', '`', '/', ':', '\u00c1', '\u00e1', '\u00ff'};
        int[] digitRadixes = {-1, 0, 1, 2, 10, 11, 35, 36, 37};
        StringBuffer edgeDigits = new StringBuffer();
        for (int r = 0; r < digitRadixes.length; r++) {
            for (int k = 0; k < edges.length; k++) {
                edgeDigits.append(Character.digit(edges[k], digitRadixes[r])).append(' ');
            }
            edgeDigits.append('|');
        }
        p("digit at the edges", edgeDigits);
    }

    static void decimal() {
        int[] values = {0, 1, -1, 9, 10, -9, -10, 99, 100, 999, 1000, -1000, 12345, -12345, 99999, 100000,
            999999999, 1000000000, -999999999, -1000000000, Integer.MAX_VALUE, Integer.MIN_VALUE,
            Integer.MIN_VALUE + 1, Integer.MAX_VALUE - 1};
        StringBuffer row = new StringBuffer();
        for (int i = 0; i < values.length; i++) {
            String s = Integer.toString(values[i]);
            row.append(s).append('|').append(String.valueOf(values[i])).append('|').append(values[i])
                .append('|').append(Integer.toString(values[i], 10)).append('|').append(Integer.parseInt(s)).append(' ');
        }
        p("toString", row);
    }

    static class CountingTable extends Hashtable {
        int rehashes;

        protected void rehash() {
            rehashes++;
            super.rehash();
        }
    }

    static void tables() {
        Hashtable plain = new Hashtable();
        CountingTable counting = new CountingTable();
        for (int i = 0; i < 300; i++) {
            String key = made("key" + i);
            plain.put(key, new Integer(i));
            counting.put(key, new Integer(i));
            if (i % 7 == 0) {
                plain.put(key, new Integer(-i));  // replaces
                counting.put(key, new Integer(-i));
            }
        }
        p("sizes", plain.size() + " " + counting.size());
        p("subclass rehash called", new Boolean(counting.rehashes > 0));
        StringBuffer found = new StringBuffer();
        for (int i = 0; i < 310; i += 7) {
            String key = "key" + i;
            found.append(plain.get(key)).append(',').append(counting.get(key)).append(',')
                .append(plain.containsKey(key)).append(' ');
        }
        p("found", found);
        p("remove", plain.remove("key14") + " " + plain.get("key14") + " " + plain.size());
        Vector v = new Vector();
        for (int i = 0; i < 25; i++) {
            v.addElement(made("e" + i));
        }
        p("vector", v.elementAt(0) + " " + v.elementAt(24) + " " + v.indexOf("e13") + " " + v.size());
        try {
            v.elementAt(25);
        } catch (ArrayIndexOutOfBoundsException e) {
            p("elementAt(25)", "ArrayIndexOutOfBoundsException");
        }
    }

    static final StringBuffer trace = new StringBuffer();

    static synchronized void failWhileHolding() {
        throw new IllegalStateException("inside");
    }

    static void locks() throws Exception {
        final Object lock = new Object();
        int sum = 0;
        for (int i = 0; i < 1000; i++) {
            synchronized (lock) {
                synchronized (lock) {  // re-entered: inflated, thin again when the outer block ends
                    sum += i;
                }
            }
            synchronized ("literal") {
                sum++;
            }
        }
        p("sum", new Integer(sum));
        try {
            failWhileHolding();
        } catch (IllegalStateException e) {
            p("thrown", e.getMessage());
        }
        final Object contended = new Object();
        final Object thin = new Object();
        Thread other;
        synchronized (contended) {
            synchronized (thin) {
                other = new Thread() {
                    public void run() {
                        synchronized (thin) {
                            record("other has thin");
                        }
                        synchronized (contended) {
                            record("other has contended");
                        }
                        synchronized (TextLibrary.class) {
                            record("other has the class");
                        }
                    }
                };
                other.start();
                Thread.sleep(50);  // the other thread blocks on thin
                record("main releases thin");
            }
            Thread.sleep(50);
            record("main releases contended");
        }
        other.join();
        p("contention", trace);
    }

    static synchronized int depth(int n) {
        return n == 0 ? 0 : 1 + depth(n - 1);
    }

    static void thrower(Object lock) {
        synchronized (lock) {
            throw new IllegalArgumentException("below");
        }
    }

    /** Takes the lock in a block, then a callee throws through this frame. */
    static void holdWhileCalleeThrows(Object lock) {
        synchronized (lock) {
            thrower(new Object());
        }
    }

    synchronized void holdInMethodWhileCalleeThrows() {
        thrower(this);
    }

    /** Whether another thread can take the lock now (it was released). */
    static String freeForOthers(final Object lock) throws InterruptedException {
        final StringBuffer got = new StringBuffer();
        Thread t = new Thread() {
            public void run() {
                synchronized (lock) {
                    got.append("free");
                }
            }
        };
        t.start();
        t.join();
        return got.toString();
    }

    static void lockEdges() throws Exception {
        Object none = null;
        for (int k = 0; k < 2; k++) {
            try {
                synchronized (none) {
                    p("synchronized (null)", "entered");
                }
            } catch (NullPointerException e) {
                p("synchronized (null)", "NullPointerException");
            }
        }
        Object a = new Object();
        Object b = new Object();
        int sum = 0;
        for (int i = 0; i < 100; i++) {
            synchronized (a) {
                synchronized (b) {
                    sum += i;
                }
                synchronized (b) {
                    sum -= 1;
                }
            }
        }
        p("nested", sum + " " + freeForOthers(a) + " " + freeForOthers(b));
        p("recursive", depth(20) + " " + freeForOthers(TextLibrary.class));
        Object w = new Object();
        synchronized (w) {
            w.notify();
            w.wait(5);
            w.notifyAll();
        }
        synchronized (w) {
            w.wait(1);
        }
        p("wait inside", freeForOthers(w));
        try {
            w.wait(1);
        } catch (IllegalMonitorStateException e) {
            p("wait outside", "IllegalMonitorStateException");
        }
        try {
            new Object().notify();
        } catch (IllegalMonitorStateException e) {
            p("notify outside", "IllegalMonitorStateException");
        }
        Object held = new Object();
        try {
            holdWhileCalleeThrows(held);
        } catch (IllegalArgumentException e) {
            p("block unwound", e.getMessage() + " " + freeForOthers(held));
        }
        TextLibrary owner = new TextLibrary();
        for (int k = 0; k < 2; k++) {
            try {
                owner.holdInMethodWhileCalleeThrows();
            } catch (IllegalArgumentException e) {
                p("method unwound", e.getMessage() + " " + freeForOthers(owner));
            }
        }
    }

    static void inflatedLocks() throws Exception {
        final Vector v = new Vector();
        synchronized (v) {
            v.addElement("first");  // the method enters the lock again: inflated until the block ends
        }
        // A thread waits on the lock while this one takes and frees it, in blocks and through
        // the Vector's synchronized methods, entered once and twice.
        final int[] state = new int[2];
        Thread waiter = new Thread() {
            public void run() {
                synchronized (v) {
                    state[0] = 1;
                    v.notifyAll();
                    while (state[1] == 0) {
                        try {
                            v.wait();
                        } catch (InterruptedException e) {
                            return;
                        }
                    }
                    state[0] = 2 + v.size();
                }
            }
        };
        waiter.start();
        synchronized (v) {
            while (state[0] == 0) {
                v.wait();
            }
        }
        int sum = 0;
        for (int i = 0; i < 300; i++) {
            v.addElement(String.valueOf(i));
            synchronized (v) {
                sum += ((String) v.elementAt(v.size() - 1)).length();
                synchronized (v) {
                    sum += i;
                }
            }
            sum += v.elementAt(i).hashCode() & 1;
        }
        synchronized (v) {
            state[1] = 1;
            v.notify();
        }
        waiter.join();
        p("inflated while a thread waits", sum + " " + state[0] + " " + freeForOthers(v));
        // Contended at release: another thread blocks entering while this one holds the lock
        // twice; only the last exit hands it over.
        final StringBuffer order = new StringBuffer();
        Thread entrant = new Thread() {
            public void run() {
                v.addElement("entrant");
                synchronized (v) {
                    order.append("entrant ");
                }
            }
        };
        synchronized (v) {
            synchronized (v) {
                entrant.start();
                Thread.sleep(30);  // the entrant blocks on the lock
                order.append("holder ");
            }
            order.append("still ");
        }
        entrant.join();
        p("contended at release", order + v.lastElement().toString() + " " + freeForOthers(v));
    }

    static void record(String s) {
        synchronized (trace) {
            trace.append(s).append("; ");
        }
    }
}
