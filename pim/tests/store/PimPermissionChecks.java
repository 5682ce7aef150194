import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMList;

/**
 * The PIM permissions (group "permissions" of PimStoreChecks): opening a list asks the suite for
 * the type's read, then write permission; a list handed out again from the cache is not asked. It
 * installs a suite of its own through the VM's security classes, which a MIDlet suite cannot
 * reach, so it stays out of the test MIDlet's JAR.
 */
final class PimPermissionChecks {
    static final class AskingSuite implements com.mivo.security.SuiteContext {
        final com.mivo.security.SuitePermissions permissions = new com.mivo.security.SuitePermissions(null, null, null);
        int answer;

        public com.mivo.security.SuitePermissions getPermissions() {
            return permissions;
        }

        public boolean isSigned() {
            return false;
        }

        public String getDisplayName() {
            return "Asking";
        }

        public String getSigner() {
            return "";
        }

        public int askUser(int level, String question, com.mivo.security.SuitePermissions p, int group) {
            System.out.println("  asked: " + question + " -> " + answer);
            return answer;
        }

        public void setGroupLevel(int group, int mode) {
        }
    }

    /** The list opened, or null. */
    static PIMList tryOpen(int type, int mode) {
        try {
            PIMList list = PimStoreChecks.pim.openPIMList(type, mode);
            System.out.println("  open " + type + "/" + mode + ": " + list.getName());
            return list;
        } catch (SecurityException e) {
            System.out.println("  open " + type + "/" + mode + ": SecurityException");
        } catch (Exception e) {
            System.out.println("  open " + type + "/" + mode + ": " + e);
        }
        return null;
    }

    static void run() throws Exception {
        AskingSuite suite = new AskingSuite();
        com.mivo.security.PermissionCheck.setSuite(suite);
        suite.answer = 0; // refused
        System.out.println("refused:");
        tryOpen(PIM.CONTACT_LIST, PIM.READ_WRITE);
        tryOpen(PIM.EVENT_LIST, PIM.WRITE_ONLY);
        try {
            PimStoreChecks.pim.listPIMLists(PIM.TODO_LIST);
        } catch (SecurityException e) {
            System.out.println("  list names of to-dos: SecurityException");
        }
        System.out.println("allowed once:");
        suite.answer = 3;
        // Held while it is opened again: the cache keeps only the lists a program still holds.
        PIMList held = tryOpen(PIM.CONTACT_LIST, PIM.READ_WRITE);
        suite.answer = 0;
        System.out.println("cached, not asked again:");
        tryOpen(PIM.CONTACT_LIST, PIM.READ_WRITE);
        if (held != null) {
            held.close();
        }
        com.mivo.security.PermissionCheck.setSuite(null);
    }
}
