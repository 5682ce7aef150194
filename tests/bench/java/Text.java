import java.util.Hashtable;

/**
 * Text parsing as MIDlets do it: a few KB of comma-separated lines (name, quantity, price) read
 * with String.charAt, each field gathered in a StringBuffer (append, toString, setLength), the
 * numbers read with Integer.parseInt and the totals kept in a Hashtable of 30 names grown from its
 * default capacity, then looked up again by literal names.
 */
final class Text implements Kernel {
    static final String[] NAMES = {
        "apple", "bread", "cheese", "dates", "eggs", "flour", "grapes", "honey", "icing", "jam",
        "kale", "lemon", "mango", "nuts", "olives", "pears", "quince", "rice", "salt", "tea",
        "udon", "vanilla", "wheat", "yam", "zucchini", "basil", "cocoa", "dill", "endive", "fennel",
    };
    static final int LINES = 200;

    private final String text = makeText();

    public static void main(String[] args) {
        BenchLoop.main(new Text(), args, 2000);
    }

    /** The same lines every run: a linear congruential generator picks name, quantity and price. */
    static String makeText() {
        StringBuffer sb = new StringBuffer();
        int x = 12345;
        for (int line = 0; line < LINES; line++) {
            x = x * 1103515245 + 12345;
            sb.append(NAMES[(x >>> 16) % NAMES.length]).append(',');
            x = x * 1103515245 + 12345;
            sb.append((x >>> 8) % 2001 - 1000).append(',');
            x = x * 1103515245 + 12345;
            sb.append((x >>> 4) % 100000).append('\n');
        }
        return sb.toString();
    }

    public int run(int size) {
        int check = 0;
        String t = text;
        int n = t.length();
        StringBuffer field = new StringBuffer();
        for (int r = 0; r < size; r++) {
            Hashtable totals = new Hashtable();
            String name = null;
            int quantity = 0;
            int column = 0;
            for (int i = 0; i < n; i++) {
                char c = t.charAt(i);
                if (c != ',' && c != '\n') {
                    field.append(c);
                    continue;
                }
                if (column == 0) {
                    name = field.toString();
                } else if (column == 1) {
                    quantity = Integer.parseInt(field.toString());
                } else {
                    int price = Integer.parseInt(field.toString());
                    int[] cell = (int[]) totals.get(name);
                    if (cell == null) {
                        cell = new int[2];
                        totals.put(name, cell);
                    }
                    cell[0] += quantity;
                    cell[1] += quantity * price;
                }
                field.setLength(0);
                column = c == '\n' ? 0 : column + 1;
            }
            for (int k = 0; k < NAMES.length; k++) {
                int[] cell = (int[]) totals.get(NAMES[k]);
                check = check * 31 + (cell == null ? -1 : cell[0] * 7 + cell[1]);
            }
        }
        return check;
    }
}
