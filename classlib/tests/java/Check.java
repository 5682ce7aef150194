/**
 * Shared by the test programs: runs a case and prints its label with its result, or with the
 * class of the exception it threw (the simple name; messages are printed only where a test asks
 * for them, since they are where implementations legitimately differ).
 */
abstract class Check {
    final String label;

    Check(String label) {
        this.label = label;
    }

    abstract Object run() throws Exception;

    /** Prints "label -> result" or "label -> throws ExceptionClass". */
    void show() {
        String result;
        try {
            result = String.valueOf(run());
        } catch (Exception e) {
            result = "throws " + simpleName(e);
        }
        System.out.println(label + " -> " + result);
    }

    /** Runs the case expecting an exception; prints its class and, on a second line, its message. */
    void showMessage() {
        try {
            System.out.println(label + " -> " + run());
            System.out.println("  no exception");
        } catch (Exception e) {
            System.out.println(label + " -> throws " + simpleName(e));
            String message = e.getMessage();
            System.out.println("  message: " + (message == null ? null : ascii(message)));
        }
    }

    /** Prints "label = value". */
    static void p(String label, Object value) {
        System.out.println(label + " = " + value);
    }

    static void p(String label, int value) {
        System.out.println(label + " = " + value);
    }

    static void p(String label, boolean value) {
        System.out.println(label + " = " + value);
    }

    /** s with every unit outside printable ASCII written as \\uXXXX. */
    static String ascii(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= ' ' && c < 0x7f) {
                sb.append(c);
            } else {
                String hex = Integer.toHexString(c);
                sb.append("\\u");
                for (int k = hex.length(); k < 4; k++) {
                    sb.append('0');
                }
                sb.append(hex);
            }
        }
        return sb.toString();
    }

    static String simpleName(Object o) {
        String n = o.getClass().getName();
        return n.substring(n.lastIndexOf('.') + 1);
    }

    /** The UTF-16 units of s in hexadecimal, separated by blanks. */
    static String units(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0) {
                sb.append(' ');
            }
            sb.append(Integer.toHexString(s.charAt(i)));
        }
        return sb.toString();
    }

    static String bytes(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            if (i > 0) {
                sb.append(' ');
            }
            sb.append(Integer.toHexString(b[i] & 0xFF));
        }
        return sb.toString();
    }
}
