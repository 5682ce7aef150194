/** java.lang.StringBuffer: growth, sharing with the Strings it made, edits and range checks. */
public class StringBufferTest {
    public static void main(String[] args) {
        growth();
        sharing();
        sharingAtLengths();
        edits();
        rangeChecks();
    }

    static void growth() {
        StringBuffer sb = new StringBuffer();
        Check.p("new capacity", sb.capacity());
        sb.append("0123456789abcdef");
        Check.p("16 units capacity", sb.capacity());
        sb.append('g');
        Check.p("17 units capacity", sb.capacity());
        Check.p("from abc capacity", new StringBuffer("abc").capacity());
        StringBuffer e = new StringBuffer();
        e.ensureCapacity(10);
        Check.p("ensureCapacity(10)", e.capacity());
        e.ensureCapacity(20);
        Check.p("ensureCapacity(20)", e.capacity());
        e.ensureCapacity(100);
        Check.p("ensureCapacity(100)", e.capacity());
        StringBuffer zero = new StringBuffer(0);
        zero.append('x');
        Check.p("capacity 0 + 1 char", zero.capacity());
        StringBuffer big = new StringBuffer(4);
        big.append("0123456789");
        Check.p("capacity 4 + 10 units", big.capacity());
        StringBuffer many = new StringBuffer();
        for (int i = 0; i < 1000; i++) {
            many.append((char) ('a' + i % 26));
        }
        Check.p("1000 appends length", many.length());
        Check.p("1000 appends hash", many.toString().hashCode());
        // append(int) writes its digits in place: every digit count, both signs, the extremes,
        // growing the buffer on the way.
        int[] ints = {0, 7, 9, 10, -1, -9, -10, 99, 100, -100, 99999, 123456789, 999999999, 1000000000,
                      -999999999, -1000000000, Integer.MAX_VALUE, Integer.MIN_VALUE};
        StringBuffer digits = new StringBuffer(1);
        for (int i = 0; i < ints.length; i++) {
            digits.append(ints[i]).append(',');
        }
        Check.p("append(int) table", digits);
        Check.p("append(int) table capacity", digits.capacity());
    }

    static void sharing() {
        StringBuffer ints = new StringBuffer("abc");
        String before = ints.toString();
        ints.append(-2147483648);
        Check.p("append(int) after toString", before + " " + ints);

        StringBuffer sb = new StringBuffer("abc");
        String s = sb.toString();
        sb.setCharAt(0, 'x');
        Check.p("setCharAt after toString", s + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.append("def");
        String t = sb.toString();
        sb.setCharAt(4, 'E');
        Check.p("append after toString", s + " " + t + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.setLength(1);
        sb.append("yz");
        Check.p("setLength then append", s + " " + sb);

        sb = new StringBuffer("abc");
        s = sb.toString();
        sb.reverse();
        Check.p("reverse after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.insert(1, "--");
        Check.p("insert after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.delete(0, 2);
        Check.p("delete after toString", s + " " + sb);

        sb = new StringBuffer("abcd");
        s = sb.toString();
        sb.deleteCharAt(3);
        sb.append('!');
        Check.p("deleteCharAt then append", s + " " + sb);

        sb = new StringBuffer("ab");
        String first = sb.toString();
        sb.append('c');
        String second = sb.toString();
        sb.setCharAt(1, 'B');
        Check.p("two Strings then change", first + " " + second + " " + sb);

        StringBuffer grow = new StringBuffer(3);
        grow.append("abc");
        s = grow.toString();
        grow.append("defgh");
        grow.setCharAt(0, 'A');
        Check.p("growth after toString", s + " " + grow);
    }

    /**
     * toString copies a short text and shares a long one: at the lengths around that limit, every
     * edit after toString leaves the String unchanged and gives the buffer the right text.
     */
    static void sharingAtLengths() {
        int[] lengths = {0, 1, 15, 16, 17, 40};
        for (int k = 0; k < lengths.length; k++) {
            StringBuffer line = new StringBuffer();
            for (int edit = 0; edit < 6; edit++) {
                StringBuffer sb = new StringBuffer();
                for (int i = 0; i < lengths[k]; i++) {
                    sb.append((char) ('a' + i % 26));
                }
                String s = sb.toString();
                String before = new String(s.toCharArray());
                if (edit == 0) {
                    sb.setLength(0);
                    sb.append("XY");
                } else if (edit == 1 && sb.length() > 0) {
                    sb.setCharAt(sb.length() - 1, 'Z');
                } else if (edit == 2) {
                    sb.reverse();
                } else if (edit == 3) {
                    sb.insert(0, '#');
                } else if (edit == 4) {
                    sb.append("tail").setLength(sb.length() / 2);
                    sb.append('!');
                } else if (edit == 5) {
                    sb.append('+');
                }
                String after = sb.toString();
                line.append(s.equals(before) && s.length() == lengths[k] ? "kept " : "CHANGED ");
                line.append(after).append(' ').append(after.length()).append(' ').append(after.hashCode()).append("; ");
            }
            Check.p("edits after toString of " + lengths[k] + " units", line);
        }
    }

    static void edits() {
        Check.p("delete(1, 100)", new StringBuffer("abc").delete(1, 100));
        Check.p("delete(3, 3)", new StringBuffer("abc").delete(3, 3));
        Check.p("delete(0, 1)", new StringBuffer("abc").delete(0, 1));
        Check.p("deleteCharAt(1)", new StringBuffer("abc").deleteCharAt(1));
        Check.p("insert(0, null String)", new StringBuffer("ab").insert(0, (String) null));
        Check.p("insert(0, null Object)", new StringBuffer("ab").insert(0, (Object) null));
        Check.p("insert(2, c)", new StringBuffer("ab").insert(2, 'c'));
        Check.p("insert(1, true)", new StringBuffer("ab").insert(1, true));
        Check.p("insert(0, -42)", new StringBuffer("ab").insert(0, -42));
        Check.p("insert(1, Long.MIN_VALUE)", new StringBuffer("ab").insert(1, Long.MIN_VALUE));
        Check.p("insert(1, char[])", new StringBuffer("ab").insert(1, new char[] {'x', 'y'}));
        Check.p("insert into long text", new StringBuffer("0123456789abcdef").insert(8, "--"));
        Check.p("append(null String)", new StringBuffer("a").append((String) null));
        Check.p("append(null Object)", new StringBuffer("a").append((Object) null));
        Check.p("append(char[], 1, 2)", new StringBuffer("a").append(new char[] {'p', 'q', 'r'}, 1, 2));
        Check.p("append values", new StringBuffer().append(true).append('c').append(-7).append(Long.MIN_VALUE)
                .append(new Integer(12)));
        Check.p("reverse", new StringBuffer("abcde").reverse());
        Check.p("reverse empty", "[" + new StringBuffer().reverse() + "]");
        StringBuffer padded = new StringBuffer("abc");
        padded.setLength(5);
        Check.p("setLength(5) units", Check.units(padded.toString()));
        padded.setLength(2);
        padded.setLength(4);
        Check.p("setLength(2) then (4) units", Check.units(padded.toString()));
        Check.p("concatenation", "a" + 1 + 'c' + true + null + 2L);
        char[] dst = {'.', '.', '.', '.'};
        new StringBuffer("wxyz").getChars(1, 3, dst, 2);
        Check.p("getChars(1, 3, dst, 2)", new String(dst));
        Check.p("charAt(2)", String.valueOf(new StringBuffer("abc").charAt(2)));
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
        new Check("getChars(0, 3, char[4], MAX_VALUE)") {
            Object run() {
                new StringBuffer("abc").getChars(0, 3, new char[4], Integer.MAX_VALUE);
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
