/** java.lang.String: searches, regions, case, new strings, bytes, interning and the range checks. */
public class StringTest {
    static final String ABC = "abc";

    public static void main(String[] args) {
        searches();
        regions();
        caseMapping();
        newStrings();
        rangeChecks();
        bytesAndInterning();
    }

    static void searches() {
        String s = "abcabc";
        Check.p("indexOf(c)", s.indexOf('c'));
        Check.p("indexOf(c, 3)", s.indexOf('c', 3));
        Check.p("indexOf(c, -7)", s.indexOf('c', -7));
        Check.p("indexOf(c, 6)", s.indexOf('c', 6));
        Check.p("indexOf(x)", s.indexOf('x'));
        Check.p("indexOf(0x10063)", s.indexOf(0x10063));
        Check.p("lastIndexOf(a)", s.lastIndexOf('a'));
        Check.p("lastIndexOf(a, 2)", s.lastIndexOf('a', 2));
        Check.p("lastIndexOf(a, 99)", s.lastIndexOf('a', 99));
        Check.p("lastIndexOf(a, -1)", s.lastIndexOf('a', -1));
        Check.p("indexOf(bc)", s.indexOf("bc"));
        Check.p("indexOf(bc, 2)", s.indexOf("bc", 2));
        Check.p("indexOf(bc, 5)", s.indexOf("bc", 5));
        Check.p("indexOf(abcabcd)", s.indexOf("abcabcd"));
        Check.p("indexOf(cab, -3)", s.indexOf("cab", -3));
        Check.p("abc.indexOf('', 1)", ABC.indexOf("", 1));
        Check.p("abc.indexOf('', -5)", ABC.indexOf("", -5));
        Check.p("abc.indexOf('', 3)", ABC.indexOf("", 3));
        Check.p("''.indexOf('', 0)", "".indexOf("", 0));
        Check.p("'aab'.indexOf(ab)", "aab".indexOf("ab"));
        new Check("indexOf(null)") {
            Object run() {
                return String.valueOf(ABC.indexOf(null));
            }
        }.show();
    }

    static void regions() {
        Check.p("startsWith(bc, 1)", ABC.startsWith("bc", 1));
        Check.p("startsWith(bc, 2)", ABC.startsWith("bc", 2));
        Check.p("startsWith('', 3)", ABC.startsWith("", 3));
        Check.p("startsWith('', 4)", ABC.startsWith("", 4));
        Check.p("startsWith(null, -1)", ABC.startsWith(null, -1));
        new Check("startsWith(null, 0)") {
            Object run() {
                return String.valueOf(ABC.startsWith(null, 0));
            }
        }.show();
        Check.p("endsWith(bc)", ABC.endsWith("bc"));
        Check.p("endsWith('')", ABC.endsWith(""));
        Check.p("endsWith(xabc)", ABC.endsWith("xabc"));
        Check.p("regionMatches(true, 0, ABC, 0, 3)", ABC.regionMatches(true, 0, "ABC", 0, 3));
        Check.p("regionMatches(false, 0, ABC, 0, 3)", ABC.regionMatches(false, 0, "ABC", 0, 3));
        Check.p("regionMatches(false, 1, xbc, 1, 2)", ABC.regionMatches(false, 1, "xbc", 1, 2));
        Check.p("regionMatches(false, -1, abc, 0, 1)", ABC.regionMatches(false, -1, ABC, 0, 1));
        Check.p("regionMatches(false, 0, abc, -1, 1)", ABC.regionMatches(false, 0, ABC, -1, 1));
        Check.p("regionMatches(false, 2, abc, 0, 2)", ABC.regionMatches(false, 2, ABC, 0, 2));
        new Check("regionMatches(false, 5, null, 9, 0)") {
            Object run() {
                return String.valueOf(ABC.regionMatches(false, 5, null, 9, 0));
            }
        }.show();
        new Check("regionMatches(false, 0, null, 0, 1)") {
            Object run() {
                return String.valueOf(ABC.regionMatches(false, 0, null, 0, 1));
            }
        }.show();
        Check.p("compareTo(abd)", ABC.compareTo("abd"));
        Check.p("compareTo(ab)", ABC.compareTo("ab"));
        Check.p("ab.compareTo(abc)", "ab".compareTo(ABC));
        Check.p("compareTo(abc)", ABC.compareTo(new String(ABC)));
        Check.p("U+00E9.compareTo(e)", "\u00e9".compareTo("e"));
        new Check("compareTo(null)") {
            Object run() {
                return String.valueOf(ABC.compareTo(null));
            }
        }.show();
        Check.p("equals(new abc)", ABC.equals(new String(new char[] {'a', 'b', 'c'})));
        Check.p("equals(ab)", ABC.equals("ab"));
        Check.p("equals(null)", ABC.equals(null));
        Check.p("equals(StringBuffer)", ABC.equals(new StringBuffer(ABC)));
        Check.p("equalsIgnoreCase(AbC)", ABC.equalsIgnoreCase("AbC"));
        Check.p("equalsIgnoreCase(null)", ABC.equalsIgnoreCase(null));
        Check.p("equalsIgnoreCase(ab)", ABC.equalsIgnoreCase("ab"));
        Check.p("U+00E9 equalsIgnoreCase U+00C9", "\u00e9".equalsIgnoreCase("\u00c9"));
        Check.p("U+0101 equalsIgnoreCase U+0100", "\u0101".equalsIgnoreCase("\u0100"));
        Check.p("hashCode('')", "".hashCode());
        Check.p("hashCode(a)", "a".hashCode());
        Check.p("hashCode(abcabc)", "abcabc".hashCode());
        Check.p("hashCode(U+FFFF x3)", "\uffff\uffff\uffff".hashCode());
    }

    static void caseMapping() {
        String upper = "ABC";
        Check.p("ABC.toUpperCase() same", upper.toUpperCase() == upper);
        String mixed = "AB1";
        String mixedUpper = mixed.toUpperCase();
        Check.p("AB1.toUpperCase() same", mixedUpper == mixed);
        Check.p("AB1.toUpperCase() equal", mixedUpper.equals(mixed));
        Check.p("abc.toLowerCase() same", ABC.toLowerCase() == ABC);
        Check.p("a1.toLowerCase() same", "a1".toLowerCase() == "a1");
        Check.p("aBc-9.toUpperCase()", "aBc-9".toUpperCase());
        Check.p("aBc-9.toLowerCase()", "aBc-9".toLowerCase());
        Check.p("latin-1 upper", Check.units("\u00e0\u00f7\u00fe\u00ff\u00df".toUpperCase()));
        Check.p("latin-1 lower", Check.units("\u00c0\u00d7\u00de".toLowerCase()));
        Check.p("U+0101 upper", Check.units("\u0101".toUpperCase()));
    }

    static void newStrings() {
        Check.p("substring(1)", ABC.substring(1));
        Check.p("substring(1, 2)", ABC.substring(1, 2));
        Check.p("substring(0, 3) same", ABC.substring(0, 3) == ABC);
        Check.p("substring(2, 2)", "[" + ABC.substring(2, 2) + "]");
        Check.p("substring(3)", "[" + ABC.substring(3) + "]");
        Check.p("abcdef.substring(2).substring(1, 3)", "abcdef".substring(2).substring(1, 3));
        Check.p("concat(de)", ABC.concat("de"));
        Check.p("concat('') same", ABC.concat("") == ABC);
        String x = "x";
        String joined = "".concat(x);
        Check.p("''.concat(x)", joined);
        Check.p("''.concat(x) same as x", joined == x);
        Check.p("banana.replace(a, o)", "banana".replace('a', 'o'));
        Check.p("replace(x, y) same", ABC.replace('x', 'y') == ABC);
        Check.p("trim", "[" + "  a b \t\n".trim() + "]");
        Check.p("trim controls", Check.units("\u0000x\u0001 ".trim()));
        Check.p("trim same", ABC.trim() == ABC);
        Check.p("trim blanks", "[" + "   ".trim() + "]");
        Check.p("valueOf(null)", String.valueOf((Object) null));
        Check.p("valueOf(true) literal", String.valueOf(true) == "true");
        Check.p("valueOf(false)", String.valueOf(false));
        Check.p("valueOf(c)", String.valueOf('c'));
        Check.p("valueOf(char[])", String.valueOf(new char[] {'h', 'i'}));
        Check.p("valueOf(char[], 1, 1)", String.valueOf(new char[] {'h', 'i'}, 1, 1));
        Check.p("valueOf(-42)", String.valueOf(-42));
        Check.p("valueOf(Long.MIN_VALUE)", String.valueOf(Long.MIN_VALUE));
        Check.p("valueOf(Integer)", String.valueOf(new Integer(7)));
        char[] chars = ABC.toCharArray();
        chars[0] = 'z';
        Check.p("toCharArray copy", new String(chars) + " " + ABC);
        char[] source = {'q', 'r', 's'};
        String copied = new String(source, 1, 2);
        source[1] = '!';
        Check.p("String(char[], 1, 2) copies", copied);
        StringBuffer sb = new StringBuffer("sb");
        String fromBuffer = new String(sb);
        sb.setCharAt(0, 'S');
        Check.p("String(StringBuffer)", fromBuffer + " " + sb);
        Check.p("new String().length()", new String().length());
        char[] dst = {'.', '.', '.', '.', '.'};
        "abcdef".getChars(2, 5, dst, 1);
        Check.p("getChars(2, 5, dst, 1)", new String(dst));
    }

    static void rangeChecks() {
        new Check("charAt(-1)") {
            Object run() {
                return String.valueOf(ABC.charAt(-1));
            }
        }.show();
        new Check("charAt(3)") {
            Object run() {
                return String.valueOf(ABC.charAt(3));
            }
        }.show();
        new Check("substring(-1)") {
            Object run() {
                return ABC.substring(-1);
            }
        }.show();
        new Check("substring(2, 1)") {
            Object run() {
                return ABC.substring(2, 1);
            }
        }.show();
        new Check("substring(0, 4)") {
            Object run() {
                return ABC.substring(0, 4);
            }
        }.show();
        new Check("concat(null)") {
            Object run() {
                return ABC.concat(null);
            }
        }.show();
        new Check("String((String) null)") {
            Object run() {
                return new String((String) null);
            }
        }.show();
        new Check("String(null, -1, 0)") {
            Object run() {
                return new String((char[]) null, -1, 0);
            }
        }.show();
        new Check("String(null, 0, 0)") {
            Object run() {
                return new String((char[]) null, 0, 0);
            }
        }.show();
        new Check("String(char[2], 1, 2)") {
            Object run() {
                return new String(new char[2], 1, 2);
            }
        }.show();
        new Check("getChars(-1, 1, dst, 0)") {
            Object run() {
                ABC.getChars(-1, 1, new char[3], 0);
                return "done";
            }
        }.show();
        new Check("getChars(0, 4, dst, 0)") {
            Object run() {
                ABC.getChars(0, 4, new char[9], 0);
                return "done";
            }
        }.show();
        new Check("getChars(0, 1, null, 0)") {
            Object run() {
                ABC.getChars(0, 1, null, 0);
                return "done";
            }
        }.show();
        new Check("getChars(0, 3, char[2], 0)") {
            Object run() {
                ABC.getChars(0, 3, new char[2], 0);
                return "done";
            }
        }.show();
        // dstBegin + n wraps past Integer.MAX_VALUE: a copy there would land on the array's header.
        final char[] target = new char[4];
        new Check("getChars(0, 3, char[4], MAX_VALUE)") {
            Object run() {
                ABC.getChars(0, 3, target, Integer.MAX_VALUE);
                return "done";
            }
        }.show();
        Check.p("char[4] after it", target.length + " " + (int) target[0]);
    }

    static void bytesAndInterning() {
        String text = "\u00e9\u20ac";
        new Check("getBytes(ISO-8859-1)") {
            Object run() throws Exception {
                return Check.bytes("\u00e9\u20acA".getBytes("ISO-8859-1"));
            }
        }.show();
        new Check("getBytes(us-ascii)") {
            Object run() throws Exception {
                return Check.bytes("\u00e9A".getBytes("us-ascii"));
            }
        }.show();
        new Check("String(E9, ISO-8859-1)") {
            Object run() throws Exception {
                return Check.units(new String(new byte[] {(byte) 0xE9, 0x41}, "ISO-8859-1"));
            }
        }.show();
        new Check("String(bytes, 1, 2, ISO-8859-1)") {
            Object run() throws Exception {
                return new String(new byte[] {0x41, 0x42, 0x43, 0x44}, 1, 2, "ISO-8859-1");
            }
        }.show();
        new Check("String(bytes, 2, 5, ISO-8859-1)") {
            Object run() throws Exception {
                return new String(new byte[] {0x41, 0x42, 0x43}, 2, 5, "ISO-8859-1");
            }
        }.show();
        new Check("getBytes(null)") {
            Object run() throws Exception {
                return Check.bytes(ABC.getBytes((String) null));
            }
        }.show();
        new Check("String(bytes, null)") {
            Object run() throws Exception {
                return new String(new byte[1], (String) null);
            }
        }.show();
        new Check("getBytes(no-such-encoding)") {
            Object run() throws Exception {
                return Check.bytes(ABC.getBytes("no-such_encoding"));
            }
        }.showMessage();
        Check.p("default getBytes of ASCII", Check.bytes("Az".getBytes()));
        Check.p("default getBytes of U+00E9 U+20AC", Check.bytes(text.getBytes()));
        Check.p("String(byte[]) of E9", Check.units(new String(new byte[] {(byte) 0xE9})));

        String literal = "interned literal";
        String heap = new StringBuffer("interned ").append("literal").toString();
        Check.p("heap copy is not the literal", heap == literal);
        Check.p("intern of heap copy is the literal", heap.intern() == literal);
        Check.p("intern of literal", literal.intern() == literal);
        String a = new StringBuffer("run").append("time").toString();
        String b = new String(a);
        String canonical = a.intern();
        Check.p("equal heap strings intern alike", b.intern() == canonical);
        Check.p("canonical equals", canonical.equals("runtime"));
        Check.p("intern of canonical", canonical.intern() == canonical);
        Check.p("first interned heap string is canonical", canonical == a);
    }
}
