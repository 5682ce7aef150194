import javax.microedition.midlet.MIDlet;

/**
 * The PIM store's checks run by a MIDlet suite: what the property "mivo.pimtest" names (groups
 * of PimStoreChecks separated by "|", each with its arguments after spaces, e.g.
 * "cycle|persist check" or "crash-loop 17") runs on a thread of the MIDlet, which then ends.
 * Every line goes to the console; a check that throws prints "FAIL" and the exception.
 */
public class PimMIDlet extends MIDlet implements Runnable {
    protected void startApp() {
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        String what = System.getProperty("mivo.pimtest");
        try {
            String[] groups = split(what == null ? "" : what, '|');
            for (int i = 0; i < groups.length; i++) {
                PimStoreChecks.main(split(groups[i], ' '));
            }
        } catch (Throwable t) {
            System.out.println("FAIL " + t);
        }
        System.out.println("MIDlet ends");
        notifyDestroyed();
    }

    static String[] split(String text, char separator) {
        java.util.Vector parts = new java.util.Vector();
        int from = 0;
        for (int i = 0; i <= text.length(); i++) {
            if (i == text.length() || text.charAt(i) == separator) {
                if (i > from) {
                    parts.addElement(text.substring(from, i));
                }
                from = i + 1;
            }
        }
        String[] result = new String[parts.size()];
        parts.copyInto(result);
        return result;
    }
}
