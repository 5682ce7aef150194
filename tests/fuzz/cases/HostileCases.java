/**
 * The table runner the hostile-input programs share (media, PIM, connections, files): each case
 * prints its name and its result, or the class of what it threw, so that an expectation file
 * holds the outcome of every case and a VM that dies or hangs on one fails the whole table.
 */
public class HostileCases {
    public interface Case {
        Object run() throws Exception;
    }

    public static void check(String name, Case c) {
        String result;
        try {
            Object o = c.run();
            result = o == null ? "ok" : o.toString();
        } catch (Throwable t) {
            result = t.getClass().getName();
        }
        System.out.println(name + ": " + result);
    }

    public static String repeat(String s, int n) {
        StringBuffer sb = new StringBuffer(s.length() * n);
        for (int i = 0; i < n; i++) {
            sb.append(s);
        }
        return sb.toString();
    }
}
