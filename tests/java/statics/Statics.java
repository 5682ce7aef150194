// Static initialisers of classes that depend on each other: each sees the values of the ones it
// reads, whatever order they run in.
public class Statics {
    static int base = 7;
    static final int[] TABLE = new int[] {1, 2, 3};
    static String name = "statics";

    public static void main(String[] args) {
        System.out.println("base " + base);
        System.out.println("derived " + Derived.twice + " " + Derived.sum);
        System.out.println("chain " + Chain.value);
        System.out.println(name + " " + TABLE.length);
    }
}

class Derived {
    static int twice = Statics.base * 2;
    static int sum;
    static {
        for (int i = 0; i < Statics.TABLE.length; i++) {
            sum += Statics.TABLE[i];
        }
    }
}

class Chain {
    static long value = Derived.twice * 1000L + Derived.sum;
}
