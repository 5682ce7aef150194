// Classes no compiler emits (added to the JAR by make_hostile.py) and arrays of hostile sizes:
// each use ends in a Java error the program catches.
public class Hostile {
    static void use(String name) {
        try {
            Object o = Class.forName(name).newInstance();
            System.out.println(name + ": made " + (o != null));
        } catch (Throwable t) {
            System.out.println(name + ": " + t.getClass().getName());
        }
    }

    static void array(String what, int a, int b, int c) {
        try {
            Object o;
            if (c < 0 && c != -1) {
                o = new int[a][b];
            } else {
                o = new long[a][b][c];
            }
            System.out.println(what + ": made " + (o != null));
        } catch (Throwable t) {
            System.out.println(what + ": " + t.getClass().getName());
        }
    }

    public static void main(String[] args) {
        String[] names = {"SelfSuper", "EmptySuper", "CycleA", "CycleB", "LoopI", "LoopJ", "LoopUser", "Deep1999", "Big", "TooBig"};
        for (int i = 0; i < names.length; i++) {
            use(names[i]);
        }
        array("int[65536][65536]", 65536, 65536, -2);
        array("int[2][-1]", 2, -1, -2);
        array("int[-1][2]", -1, 2, -2);
        array("long[0][-1][2]", 0, -1, 2);
        array("long[1][1][0x7fffffff]", 1, 1, 0x7fffffff);
        array("long[0x7fffffff][0][0]", 0x7fffffff, 0, 0);
        array("long[3][0x10000000][0]", 3, 0x10000000, 0);
        array("long[1][1][-1]", 1, 1, -1);
        System.out.println("done");
    }
}
