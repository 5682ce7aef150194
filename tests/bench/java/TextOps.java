import java.util.Hashtable;
import java.util.Vector;

/**
 * One operation of the class library or the run-time repeated N times, for the per-operation
 * table (scripts/bench --ops counts the guest instructions of N and of 2N and divides; "loop"
 * is the bare loop, which the script subtracts). Arguments: the operation's name and N.
 * The operands are made at run time, as a parser makes them, except where named "literal".
 *
 * Each operation's loop is a method of its own, as the bare loop is: in one method holding every
 * loop, the locals of all of them took the registers, so an operation's operands lived in the
 * frame and a change to any loop moved the figures of the others.
 */
final class TextOps {
    private TextOps() {
    }

    static String made(String a, String b) {
        return new StringBuffer(a).append(b).toString();
    }

    public static void main(String[] args) {
        String op = args[0];
        int n = Integer.parseInt(args[1]);
        String six = made("lem", "ons");
        String sixAgain = made("lemo", "ns");
        Hashtable grown = new Hashtable();
        for (int k = 0; k < Text.NAMES.length; k++) {
            grown.put(new StringBuffer(Text.NAMES[k]).toString(), Text.NAMES[k]);
        }
        String key = made("vani", "lla");
        int sum;
        if (op.equals("loop")) {
            sum = loop(n);
        } else if (op.equals("charAt")) {
            sum = charAt(six, n);
        } else if (op.equals("hashCode")) {
            sum = hashCode(six, n);
        } else if (op.equals("hashCodeLiteral")) {
            sum = hashCodeLiteral(n);
        } else if (op.equals("equals")) {
            sum = equals(six, sixAgain, n);
        } else if (op.equals("get")) {
            sum = get(grown, key, n);
        } else if (op.equals("getInflated")) {
            synchronized (grown) {
                grown.get(key);  // entered again inside: inflated, and thin again once the block ends
            }
            sum = get(grown, key, n);
        } else if (op.equals("getHeld")) {
            synchronized (grown) {
                grown.get(key);  // entered again inside: inflated while the block holds it
                sum = get(grown, key, n);  // each get the owner's re-entry of the inflated lock
            }
        } else if (op.equals("getLiteral")) {
            sum = getLiteral(grown, n);
        } else if (op.equals("synchronized")) {
            sum = synchronizedBlock(new Object(), n);
        } else if (op.equals("containsKey")) {
            sum = containsKey(grown, key, n);
        } else if (op.equals("put")) {
            sum = put(grown, key, six, n);
        } else if (op.equals("indexOf")) {
            sum = indexOf(six, n);
        } else if (op.equals("startsWith")) {
            sum = startsWith(six, new StringBuffer("le").append('m').toString(), n);
        } else if (op.equals("regionMatches")) {
            sum = regionMatches(six, sixAgain, n);
        } else if (op.equals("addElement")) {
            sum = addElement(new Vector(64), key, n);
        } else if (op.equals("parseInt")) {
            sum = parseInt(made("-123", "45"), n);
        } else if (op.equals("toString")) {
            sum = toString(n);
        } else if (op.equals("appendToString")) {
            sum = appendToString(new StringBuffer(), n);
        } else if (op.equals("elementAt")) {
            Vector vector = new Vector();
            vector.addElement(key);
            sum = elementAt(vector, n);
        } else if (op.equals("digit")) {
            sum = digit(n);
        } else if (op.equals("clock")) {
            sum = clock(n);
        } else {
            throw new IllegalArgumentException(op);
        }
        System.out.println("check=" + (sum & 1));
    }

    static int loop(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += i;
        }
        return sum;
    }

    static int charAt(String six, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.charAt(i & 3);
        }
        return sum;
    }

    static int hashCode(String six, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.hashCode();
        }
        return sum;
    }

    static int hashCodeLiteral(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += "lemons".hashCode();
        }
        return sum;
    }

    static int equals(String six, String sixAgain, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.equals(sixAgain) ? 1 : 0;
        }
        return sum;
    }

    /** get, getInflated and getHeld: the table's lock thin, or inflated and this thread's. */
    static int get(Hashtable grown, String key, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += grown.get(key) != null ? 1 : 0;
        }
        return sum;
    }

    static int getLiteral(Hashtable grown, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += grown.get("vanilla") != null ? 1 : 0;
        }
        return sum;
    }

    static int synchronizedBlock(Object lock, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            synchronized (lock) {
                sum += i;
            }
        }
        return sum;
    }

    static int containsKey(Hashtable grown, String key, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += grown.containsKey(key) ? 1 : 0;
        }
        return sum;
    }

    static int put(Hashtable grown, String key, String six, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            grown.put(key, six);  // replaces the value of a key the table holds
            sum += i;
        }
        return sum;
    }

    static int indexOf(String six, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.indexOf('s');
        }
        return sum;
    }

    static int startsWith(String six, String prefix, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.startsWith(prefix) ? 1 : 0;
        }
        return sum;
    }

    static int regionMatches(String six, String sixAgain, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += six.regionMatches(false, 1, sixAgain, 1, 4) ? 1 : 0;
        }
        return sum;
    }

    static int addElement(Vector added, String key, int n) {
        for (int i = 0; i < n; i++) {
            if ((i & 63) == 0) {
                added.setSize(0);
            }
            added.addElement(key);
        }
        return added.size();
    }

    static int parseInt(String minus, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += Integer.parseInt(minus);
        }
        return sum;
    }

    static int toString(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += Integer.toString(i - 50000).length();
        }
        return sum;
    }

    static int appendToString(StringBuffer sb, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sb.append('a').append('b').append('c').append('d').append('e').append('f');
            sum += sb.toString().length();
            sb.setLength(0);
        }
        return sum;
    }

    static int elementAt(Vector vector, int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += vector.elementAt(0) != null ? 1 : 0;
        }
        return sum;
    }

    static int digit(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += Character.digit((char) ('0' + (i & 7)), 10);
        }
        return sum;
    }

    static int clock(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            sum += (int) System.currentTimeMillis();
        }
        return sum;
    }
}
