/** java.lang.StringBuffer: growth, sharing with the Strings it made, edits and range checks. */
public class StringBufferTest {
    public static void main(String[] args) {
        growth();
        sharing();
        edits();
        rangeChecks();
    }

    static void p(String label, Object v) {
        System.out.println(label + " = " + v);
    }

    static void p(String label, int v) {
        System.out.println(label + " = " + v);
    }

    static void growth() {
        StringBuffer sb = new StringBuffer();
        p("new capacity", sb.capacity());
        sb.append("0123456789abcdef");
        p("16 units capacity", sb.capacity());
        sb.append('g');
        p("17 units capacity", sb.capacity());
        p("from abc capacity", new StringBuffer("abc").capacity());
        StringBuffer e = new StringBuffer();
        e.ensureCapacity(10);
        p("ensureCapacity(10)", e.capacity());
        e.ensureCapacity(20);
        p("ensureCapacity(20)", e.capacity());
        e.ensureCapacity(100);
        p("ensureCapacity(100)", e.capacity());
        StringBuffer zero = new StringBuffer(0);
        zero.append('x');
        p("capacity 0 + 1 char", zero.capacity());
        StringBuffer big = new StringBuffer(4);
        big.append("0123456789");
        p("capacity 4 + 10 units", big.capacity());
        StringBuffer many = new StringBuffer();
        for (int i = 0; i < 1000; i++) {
            many.append((char) ('a' + i % 26));
        }
        p("1000 appends length", many.length());
        p("1000 appends hash", many.toString().hashCode());
    }

    static void sharing() {
        StringBuffer sb = new StringBuffer("abc");
        String s = sb.toString();
        sb.setCharAt(0, 'x');
        p("setCharAt after toString", s + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.append("def");
        String t = sb.toString();
        sb.setCharAt(4, 'E');
        p("append after toString", s + " " + t + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.setLength(1);
        sb.append("yz");
        p("setLength then append", s + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.reverse();
        p("reverse after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.insert(1, "--");
        p("insert after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.delete(0, 2);
        p("delete after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.deleteCharAt(3);
        sb.append('!');
        p("deleteCharAt then append", s + " " + sb);

        sb = new StringBuffer("ab");
        String first = sb.toString();
        sb.append('c');
        String second = sb.toString();
        sb.setCharAt(1, 'B');
        p("two Strings then change", first + " " + second + " " + sb);

        StringBuffer grow = new StringBuffer(3);
        grow.append("abc");
        s = grow.toString();
        grow.append("defgh");
        grow.setCharAt(0, 'A');
        p("growth after toString", s + " " + grow);
    }

    static void edits() {
        p("delete(1, 100)", new StringBuffer("abc").delete(1, 100));
        p("delete(3, 3)", new StringBuffer("abc").delete(3, 3));
        p("delete(0, 1)", new StringBuffer("abc").delete(0, 1));
        p("deleteCharAt(1)", new StringBuffer("abc").deleteCharAt(1));
        p("insert(0, null String)", new StringBuffer("ab").insert(0, (String) null));
        p("insert(0, null Object)", new StringBuffer("ab").insert(0, (Object) null));
        p("insert(2, c)", new StringBuffer("ab").insert(2, 'c'));
        p("insert(1, true)", new StringBuffer("ab").insert(1, true));
        p("insert(0, -42)", new StringBuffer("ab").insert(0, -42));
        p("insert(1, Long.MIN_VALUE)", new StringBuffer("ab").insert(1, Long.MIN_VALUE));
        p("insert(1, char[])", new StringBuffer("ab").insert(1, new char[] {'x', 'y'}));
        p("insert into long text", new StringBuffer("0123456789abcdef").insert(8, "--"));
        p("append(null String)", new StringBuffer("a").append((String) null));
        p("append(null Object)", new StringBuffer("a").append((Object) null));
        p("append(char[], 1, 2)", new StringBuffer("a").append(new char[] {'p', 'q', 'r'}, 1, 2));
        p("append values", new StringBuffer().append(true).append('c').append(-7).append(Long.MIN_VALUE)
                .append(new Integer(12)));
        p("reverse", new StringBuffer("abcde").reverse());
        p("reverse empty", "[" + new StringBuffer().reverse() + "]");
        StringBuffer padded = new StringBuffer("abc");
        padded.setLength(5);
        p("setLength(5) units", Check.units(padded.toString()));
        padded.setLength(2);
        padded.setLength(4);
        p("setLength(2) then (4) units", Check.units(padded.toString()));
        p("concatenation", "a" + 1 + 'c' + true + null + 2L);
        char[] dst = {'.', '.', '.', '.'};
        new StringBuffer("wxyz").getChars(1, 3, dst, 2);
        p("getChars(1, 3, dst, 2)", new String(dst));
        p("charAt(2)", String.valueOf(new StringBuffer("abc").charAt(2)));
    }

    static void rangeChecks() {
        new Check("delete(2, 1)") {
            Object run() {
                return new StringBuffer("abc").delete(2, 1);
            }
        }.show();
        new Check("delete(-1, 2)") {
            Object run() {
                return new StringBuffer("abc").delete(-1, 2);
            }
        }.show();
        new Check("deleteCharAt(3)") {
            Object run() {
                return new StringBuffer("abc").deleteCharAt(3);
            }
        }.show();
        new Check("insert(4, x)") {
            Object run() {
                return new StringBuffer("abc").insert(4, "x");
            }
        }.show();
        new Check("insert(-1, c)") {
            Object run() {
                return new StringBuffer("abc").insert(-1, 'c');
            }
        }.show();
        new Check("insert(0, null char[])") {
            Object run() {
                return new StringBuffer("abc").insert(0, (char[]) null);
            }
        }.show();
        new Check("append(null char[])") {
            Object run() {
                return new StringBuffer("abc").append((char[]) null);
            }
        }.show();
        new Check("append(char[3], 1, 5)") {
            Object run() {
                return new StringBuffer("abc").append(new char[3], 1, 5);
            }
        }.show();
        new Check("charAt(3)") {
            Object run() {
                return String.valueOf(new StringBuffer("abc").charAt(3));
            }
        }.show();
        new Check("charAt(-1)") {
            Object run() {
                return String.valueOf(new StringBuffer("abc").charAt(-1));
            }
        }.show();
        new Check("setCharAt(3, x)") {
            Object run() {
                new StringBuffer("abc").setCharAt(3, 'x');
                return "done";
            }
        }.show();
        new Check("setLength(-1)") {
            Object run() {
                new StringBuffer("abc").setLength(-1);
                return "done";
            }
        }.show();
        new Check("getChars(0, 3, char[2], 0)") {
            Object run() {
                new StringBuffer("abc").getChars(0, 3, new char[2], 0);
                return "done";
            }
        }.show();
        new Check("getChars(2, 1, dst, 0)") {
            Object run() {
                new StringBuffer("abc").getChars(2, 1, new char[3], 0);
                return "done";
            }
        }.show();
        new Check("getChars(0, 1, null, 0)") {
            Object run() {
                new StringBuffer("abc").getChars(0, 1, null, 0);
                return "done";
            }
        }.show();
        new Check("StringBuffer(null String)") {
            Object run() {
                return new StringBuffer((String) null);
            }
        }.show();
        new Check("StringBuffer(-1)") {
            Object run() {
                return new StringBuffer(-1);
            }
        }.show();
    }
}
