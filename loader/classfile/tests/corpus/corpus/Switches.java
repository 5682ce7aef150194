package corpus;

// A dense switch (tableswitch) and a sparse one (lookupswitch), with fall-through.
public class Switches {
    public static int dense(int k) {
        switch (k) {
            case 0: return 10;
            case 1: return 11;
            case 2:
            case 3: return 13;
            case 4: k++;
            case 5: return k * 2;
            default: return -1;
        }
    }

    public static String sparse(int k) {
        switch (k) {
            case -1000: return "low";
            case 7: return "seven";
            case 100000: return "high";
            default: return null;
        }
    }
}
