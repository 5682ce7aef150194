import java.util.Hashtable;

/**
 * One operation of the class library or the run-time repeated N times, for the per-operation
 * table (tests/bench/op_counts.py counts the guest instructions of N and of 2N and divides; "loop"
 * is the bare loop, which the script subtracts). Arguments: the operation's name and N.
 * The operands are made at run time, as a parser makes them, except where named "literal".
 */
final class TextOps {
    private TextOps() {
    }

    public static void main(String[] args) {
        String op = args[0];
        int n = Integer.parseInt(args[1]);
        String six = new StringBuffer("lem").append("ons").toString();
        String sixAgain = new StringBuffer("lemo").append("ns").toString();
        String minus = new StringBuffer("-123").append("45").toString();
        Hashtable grown = new Hashtable();
        for (int k = 0; k < Text.NAMES.length; k++) {
            grown.put(new StringBuffer(Text.NAMES[k]).toString(), Text.NAMES[k]);
        }
        String key = new StringBuffer("vani").append("lla").toString();
        Object lock = new Object();
        StringBuffer sb = new StringBuffer();
        java.util.Vector vector = new java.util.Vector();
        vector.addElement(key);
        int sum = 0;
        if (op.equals("loop")) {
            for (int i = 0; i < n; i++) {
                sum += i;
            }
        } else if (op.equals("charAt")) {
            for (int i = 0; i < n; i++) {
                sum += six.charAt(i & 3);
            }
        } else if (op.equals("hashCode")) {
            for (int i = 0; i < n; i++) {
                sum += six.hashCode();
            }
        } else if (op.equals("hashCodeLiteral")) {
            for (int i = 0; i < n; i++) {
                sum += "lemons".hashCode();
            }
        } else if (op.equals("equals")) {
            for (int i = 0; i < n; i++) {
                sum += six.equals(sixAgain) ? 1 : 0;
            }
        } else if (op.equals("get")) {
            for (int i = 0; i < n; i++) {
                sum += grown.get(key) != null ? 1 : 0;
            }
        } else if (op.equals("getInflated")) {
            synchronized (grown) {
                grown.get(key);  // entered again inside: the table's lock is inflated from here on
            }
            for (int i = 0; i < n; i++) {
                sum += grown.get(key) != null ? 1 : 0;
            }
        } else if (op.equals("getLiteral")) {
            for (int i = 0; i < n; i++) {
                sum += grown.get("vanilla") != null ? 1 : 0;
            }
        } else if (op.equals("synchronized")) {
            for (int i = 0; i < n; i++) {
                synchronized (lock) {
                    sum += i;
                }
            }
        } else if (op.equals("containsKey")) {
            for (int i = 0; i < n; i++) {
                sum += grown.containsKey(key) ? 1 : 0;
            }
        } else if (op.equals("put")) {
            for (int i = 0; i < n; i++) {
                grown.put(key, six);  // replaces the value of a key the table holds
                sum += i;
            }
        } else if (op.equals("indexOf")) {
            for (int i = 0; i < n; i++) {
                sum += six.indexOf('s');
            }
        } else if (op.equals("startsWith")) {
            String prefix = new StringBuffer("le").append('m').toString();
            for (int i = 0; i < n; i++) {
                sum += six.startsWith(prefix) ? 1 : 0;
            }
        } else if (op.equals("regionMatches")) {
            for (int i = 0; i < n; i++) {
                sum += six.regionMatches(false, 1, sixAgain, 1, 4) ? 1 : 0;
            }
        } else if (op.equals("addElement")) {
            java.util.Vector added = new java.util.Vector(64);
            for (int i = 0; i < n; i++) {
                if ((i & 63) == 0) {
                    added.setSize(0);
                }
                added.addElement(key);
            }
            sum += added.size();
        } else if (op.equals("parseInt")) {
            for (int i = 0; i < n; i++) {
                sum += Integer.parseInt(minus);
            }
        } else if (op.equals("toString")) {
            for (int i = 0; i < n; i++) {
                sum += Integer.toString(i - 50000).length();
            }
        } else if (op.equals("appendToString")) {
            for (int i = 0; i < n; i++) {
                sb.append('a').append('b').append('c').append('d').append('e').append('f');
                sum += sb.toString().length();
                sb.setLength(0);
            }
        } else if (op.equals("elementAt")) {
            for (int i = 0; i < n; i++) {
                sum += vector.elementAt(0) != null ? 1 : 0;
            }
        } else if (op.equals("digit")) {
            for (int i = 0; i < n; i++) {
                sum += Character.digit((char) ('0' + (i & 7)), 10);
            }
        } else if (op.equals("clock")) {
            for (int i = 0; i < n; i++) {
                sum += (int) System.currentTimeMillis();
            }
        } else {
            throw new IllegalArgumentException(op);
        }
        System.out.println("check=" + (sum & 1));
    }
}
