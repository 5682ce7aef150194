package absent;

/** The source twin of NewerProfile.jasm: the JAR holds the assembled class. */
class UsesNewerProfile {
    static String ok() { return "loaded"; }
    static boolean useMethod(String s) { return s.length() == 0; }
    static int useField(Integer i) { return i.intValue(); }
}
