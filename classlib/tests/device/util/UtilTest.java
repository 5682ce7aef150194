import com.mivo.util.IntHashtable;
import com.mivo.util.KeyValueList;
import com.mivo.util.NodeComparator;
import com.mivo.util.Sorter;
import com.mivo.util.StringUtil;
import com.mivo.util.UnsyncVector;
import java.util.Enumeration;

/** The system's own collections and string routines: growth, cursor, order, splitting, paths. */
public class UtilTest {
    public static void main(String[] args) {
        unsyncVector();
        emptyArrayGrows();
        intHashtable();
        keyValueList();
        sorter();
        strings();
    }

    static void unsyncVector() {
        UnsyncVector v = new UnsyncVector(0, 0);
        StringBuffer caps = new StringBuffer("UnsyncVector(0, 0) capacities:");
        for (int i = 0; i < 4; i++) {
            caps.append(' ').append(v.capacity());
            v.addElement("e" + i);
        }
        System.out.println(caps);
        v = new UnsyncVector(0, 3);
        caps = new StringBuffer("UnsyncVector(0, 3) capacities:");
        for (int i = 0; i < 5; i++) {
            caps.append(' ').append(v.capacity());
            v.addElement("e" + i);
        }
        System.out.println(caps);
        v = new UnsyncVector(3, 0);
        v.addElement("a");
        v.addElement("b");
        v.addElement("c");
        v.setElementAt(null, 1);
        System.out.println("addElementReuse into hole -> " + v.addElementReuse("x") + " size " + v.size());
        System.out.println("addElementReuse when full -> " + v.addElementReuse("y") + " " + v);
        String equal = new String("a");
        System.out.println("removeElement(equal copy) -> " + v.removeElement(equal) + ", indexOf -> " + v.indexOf(equal));
        v = new UnsyncVector(4, 0);
        for (int i = 0; i < 4; i++) {
            v.addElement("n" + i);
        }
        v.nextElement();
        v.nextElement();
        v.removeElementAt(0);
        System.out.println("cursor after removal below it -> " + v.nextElement());
        v.insertElementAt("front", 0);
        System.out.println("cursor after insertion below it -> " + v.nextElement() + " more " + v.hasMoreElements());
        try {
            v.nextElement();
            System.out.println("nextElement at end: no exception");
        } catch (java.util.NoSuchElementException e) {
            System.out.println("nextElement at end -> NoSuchElementException");
        }
        try {
            v.elementAt(-1);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("elementAt(-1) -> ArrayIndexOutOfBoundsException");
        }
        try {
            v.copyInto(new Object[1]);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("copyInto(short) -> ArrayIndexOutOfBoundsException");
        }
        UnsyncVector w = new UnsyncVector(10, 0);
        w.ensureCapacity(25);
        UnsyncVector s = new UnsyncVector(10, 7);
        s.ensureCapacity(25);
        System.out.println("ensureCapacity(25): doubling " + w.capacity() + ", step 7 " + s.capacity());
        UnsyncVector target = new UnsyncVector(1, 0);
        System.out.println("copyTo -> " + v.copyTo(target) + " clone " + v.clone() + " empty " + new UnsyncVector(1, 0));
    }

    /** A vector over an empty array (capacity 0, increment 0) must still grow. */
    static void emptyArrayGrows() {
        String[] none = StringUtil.splitTrim("", ',', true);
        UnsyncVector v = new UnsyncVector(none);
        v.addElement("a");
        UnsyncVector r = new UnsyncVector(new Object[0]);
        r.addElementReuse("b");
        UnsyncVector i = new UnsyncVector(new Object[0]);
        i.insertElementAt("c", 0);
        UnsyncVector e = new UnsyncVector(new Object[0]);
        e.ensureCapacity(5);
        System.out.println("empty array: add " + v + " reuse " + r + " insert " + i + " ensureCapacity(5) " + e.capacity());
    }

    static void intHashtable() {
        IntHashtable t = new IntHashtable(0);
        t.put(-5, "minus");
        t.put(0, "zero");
        t.put(7, "seven");
        System.out.println("IntHashtable get -> " + t.get(-5) + " " + t.get(0) + " " + t.get(8) + " size " + t.size());
        System.out.println("replace -> " + t.put(0, "nought") + " size " + t.size());
        int[] keys = t.keyArray();
        StringBuffer order = new StringBuffer();
        Enumeration values = t.elements();
        for (int i = 0; i < keys.length; i++) {
            order.append(keys[i]).append(':').append(values.nextElement()).append(' ');
        }
        System.out.println("keys and values in one order: " + order + "more " + values.hasMoreElements());
        System.out.println("toString " + t);
        try {
            t.put(1, null);
        } catch (NullPointerException e) {
            System.out.println("put null value -> NullPointerException");
        }
        IntHashtable big = new IntHashtable(4);
        for (int i = 0; i < 1000; i++) {
            big.put(i * 7919, new Integer(i));
        }
        boolean all = true;
        for (int i = 0; i < 1000; i++) {
            all &= ((Integer) big.get(i * 7919)).intValue() == i;
        }
        System.out.println("1000 keys through rehashes found: " + all);
        big.clear();
        System.out.println("after clear size " + big.size() + " " + big);
    }

    static void keyValueList() {
        KeyValueList l = new KeyValueList();
        l.put("MIDlet-Name", "Game");
        l.put("MIDlet-Version", "1.0");
        System.out.println("put existing -> " + l.put("MIDlet-Name", "Other") + " first key " + l.keyAt(0) + "=" + l.valueAt(0));
        l.add("X", "1");
        l.add("X", "2");
        System.out.println("add twice: size " + l.size() + " get -> " + l.get("X") + " case-sensitive -> " + l.get("x"));
        System.out.println("setValueAt -> " + l.setValueAt(3, "3") + " now " + l.valueAt(3));
        try {
            l.get(null);
        } catch (NullPointerException e) {
            System.out.println("get(null) -> NullPointerException");
        }
    }

    static void sorter() {
        int[] seeds = {0, 1, 2, 3, 17, 100};
        boolean sorted = true;
        for (int s = 0; s < seeds.length; s++) {
            java.util.Random r = new java.util.Random(seeds[s]);
            int n = seeds[s] * 3;
            int[] a = new int[n];
            for (int i = 0; i < n; i++) {
                a[i] = r.nextInt(20) - 10;
            }
            Sorter.sortInts(a);
            for (int i = 1; i < n; i++) {
                sorted &= a[i - 1] <= a[i];
            }
        }
        System.out.println("sortInts random arrays ascending: " + sorted);
        UnsyncVector v = new UnsyncVector(8, 0);
        String[] words = {"pear", "apple", "fig", "kiwi", "banana", "fig"};
        for (int i = 0; i < words.length; i++) {
            v.addElement(words[i]);
        }
        Sorter.sortVector(v, new NodeComparator() {
            public int compare(Object a, Object b) {
                return ((String) a).compareTo((String) b);
            }
        });
        System.out.println("sortVector -> " + v);
    }

    static void strings() {
        System.out.println("split a,,b -> " + show(StringUtil.split("a,,b", ',', false)));
        System.out.println("split a,,b skipEmpty -> " + show(StringUtil.split("a,,b", ',', true)));
        System.out.println("split ,a, skipEmpty -> " + show(StringUtil.split(",a,", ',', true)));
        System.out.println("split empty -> " + show(StringUtil.split("", ',', false)) + " skipEmpty -> "
                + show(StringUtil.split("", ',', true)));
        System.out.println("splitTrim ' a , b ' -> " + show(StringUtil.splitTrim(" a , b ", ',', false)));
        System.out.println("split 25 parts -> " + StringUtil.split("0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o", ',', false).length);
        String same = "utf8";
        System.out.println("filterChars -> " + StringUtil.filterChars("UTF-8_x", "-_", false) + " keep "
                + StringUtil.filterChars("a-b_c", "-_", true) + " unchanged same " + (StringUtil.filterChars(same, "-_", false) == same));
        System.out.println("equalsIgnoreAsciiCase Abc/aBC " + StringUtil.equalsIgnoreAsciiCase("Abc", "aBC")
                + " e-acute " + StringUtil.equalsIgnoreAsciiCase("\u00e9", "\u00c9") + " lengths " + StringUtil.equalsIgnoreAsciiCase("a", "ab"));
        String[] paths = {"a/b/../c", "/a/./b", "a//b", "a/b/..", "\\x\\y\\..\\z", "a/.../b", "/", "./a"};
        for (int i = 0; i < paths.length; i++) {
            int[] up = new int[1];
            System.out.println("normalizePath " + paths[i] + " -> " + StringUtil.normalizePath(paths[i], up) + " up " + up[0]);
        }
        int[] up = new int[1];
        System.out.println("normalizePath ..\\x -> " + StringUtil.normalizePath("..\\x", up) + " up " + up[0]);
        System.out.println("normalizePath /../x -> " + StringUtil.normalizePath("/../x", up) + " up " + up[0]);
        try {
            StringUtil.normalizePath("../x", null);
        } catch (IllegalArgumentException e) {
            System.out.println("normalizePath ../x without count -> IllegalArgumentException");
        }
        System.out.println("unescapeUri a%20b -> " + StringUtil.unescapeUri("a%20b") + " %41%42 -> " + StringUtil.unescapeUri("%41%42"));
        String[] bad = {"%4", "%zz", "a%"};
        for (int i = 0; i < bad.length; i++) {
            try {
                StringUtil.unescapeUri(bad[i]);
            } catch (IllegalArgumentException e) {
                System.out.println("unescapeUri " + bad[i] + " -> IllegalArgumentException: " + e.getMessage());
            }
        }
        System.out.println("resize same " + (StringUtil.resize(paths, paths.length) == paths) + " shorter " + StringUtil.resize(paths, 2).length);
    }

    static String show(String[] parts) {
        StringBuffer sb = new StringBuffer().append(parts.length).append(" [");
        for (int i = 0; i < parts.length; i++) {
            sb.append(i == 0 ? "" : "|").append(parts[i]);
        }
        return sb.append(']').toString();
    }
}
