// System.getProperty through the whole lookup: the device's registry file and the command line's
// "-D" options (the newer writer wins), the host's own values, the built-in defaults, and null.
public class Properties {
    static void show(String key) {
        System.out.println(key + " = " + System.getProperty(key));
    }

    public static void main(String[] args) {
        show("mivo.test.registry");        // registry file only
        show("mivo.test.both");            // registry file and -D: the option wins
        show("mivo.test.option");          // -D only
        show("mivo.test.none");            // nowhere: null
        String platform = System.getProperty("microedition.platform");
        System.out.println("platform set " + (platform != null && platform.length() > 0));
        String install = System.getProperty("Ams.local-install-dir");
        System.out.println("install dir default " + (install != null && install.endsWith("LocalInstall/")));
        show("microedition.configuration");
        show("microedition.encoding");
        show("com.mivo.imagebufferlimit");  // a built-in default
        try {
            System.getProperty(null);
            System.out.println("null key accepted");
        } catch (NullPointerException e) {
            System.out.println("null key -> NullPointerException");
        }
    }
}
