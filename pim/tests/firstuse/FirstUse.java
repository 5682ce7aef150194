import javax.microedition.pim.PIM;

/** FirstUse untouched|first-use: a run that asks for no PIM list, and one that asks at once. */
public class FirstUse {
    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals("first-use")) {
            String[] names = PIM.getInstance().listPIMLists(PIM.CONTACT_LIST);
            System.out.println("contact lists: " + names.length);
        } else {
            System.out.println("a run that asks for no list");
        }
    }
}
