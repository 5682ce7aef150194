package reach;

import java.util.Vector;

/**
 * A suite that reaches for the system's own classes: by name through Class.forName, through
 * getClass() of objects the API hands out, named in its own code (a static call, a new, a
 * subclass, an interface) and with classes of its own in the system's packages. It sees the
 * published API and its own classes only; the class library it calls keeps its own reach (a
 * converter it loads by name).
 */
public class Main {
    static void forName(String name) {
        try {
            System.out.println("forName " + name + ": " + Class.forName(name).getName());
        } catch (Throwable t) {
            System.out.println("forName " + name + ": " + t.getClass().getName());
        }
    }

    static void make(String what, Class c) {
        try {
            Object o = c.newInstance();
            System.out.println(what + ": made " + (o != null));
        } catch (Throwable t) {
            System.out.println(what + ": " + t.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        String[] hidden = {"com.mivo.vm.VmRuntime", "com.mivo.ams.Manager", "com.mivo.ams.TCKRunner",
            "com.mivo.rms.SuiteStorage", "com.mivo.io.CharConvUTF8", "iaik.me.utils.SysUtilME",
            "[Lcom.mivo.vm.VmRuntime;", "javax.microedition.lcdui.UiUpcallKind", "com/mivo/vm/VmRuntime",
            "com.mivo.fresh.Shadow"};
        for (int i = 0; i < hidden.length; i++) {
            forName(hidden[i]);
        }
        String[] open = {"java.lang.String", "javax.microedition.rms.RecordStore", "com.nokia.mid.ui.FullCanvas",
            "[Ljava.lang.String;", "reach.Main"};
        for (int i = 0; i < open.length; i++) {
            forName(open[i]);
        }
        // The suite's own classes in the system's packages are refused when the suite is compiled.
        forName("com.mivo.ams.Intruder");
        forName("javax.microedition.rms.Peek");
        forName("com.nokia.mid.ui.Extra");
        Uses.run();
        // Objects of the system's classes, made again through their Class: refused where the
        // class is not the API's.
        make("new instance of a vector's class", new Vector().getClass());
        make("new instance of a calendar's class", java.util.Calendar.getInstance().getClass());
        // The class library still loads its own classes by name for the suite.
        byte[] big5 = {(byte) 0xA4, (byte) 0x40};
        System.out.println("big5 text: " + Integer.toHexString(new String(big5, "BIG5").charAt(0)));
        System.out.println("utf-8 text: " + new String("\u00e9".getBytes("UTF-8"), "UTF-8").length());
        System.out.println("done");
    }
}
