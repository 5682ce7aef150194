package corpus;

import java.util.Hashtable;

// Static initialiser with non-constant statics, and instance initialisers.
public class Init {
    static int[] table;
    static Hashtable names = new Hashtable();
    static final Object LOCK = new Object();
    static int total = 7;
    int instance = 5;

    static {
        table = new int[16];
        for (int i = 0; i < table.length; i++) {
            table[i] = i * i;
        }
        names.put("one", new Integer(1));
    }

    {
        instance += table[3];
    }

    public Init() {
    }

    public Init(int extra) {
        this();
        instance += extra;
    }
}
