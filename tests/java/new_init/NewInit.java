// `new` initialises the class it makes an instance of (and its superclasses) before the
// constructor runs: the constructors below read statics that only the initialisers set.
public class NewInit {
    public static void main(String[] args) {
        System.out.println(new Holder().size());
        System.out.println(new Sub().total());
        System.out.println(Holder.made + " " + Base.made);
    }
}

class Holder {
    static int[] table;
    static int made;
    static {
        table = new int[] {1, 2, 3};
    }
    private final int n;

    Holder() {
        n = table.length;
        made++;
    }

    int size() {
        return n;
    }
}

class Base {
    static String prefix;
    static int made;
    static {
        prefix = "base";
    }
    final String p;

    Base() {
        p = prefix.toUpperCase();
        made++;
    }
}

class Sub extends Base {
    static int extra;
    static {
        extra = 7;
    }

    int total() {
        return p.length() + extra;
    }
}
