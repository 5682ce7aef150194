package linkage;

/*
 * Legal but unusual shapes: static initialisers that name each other in a cycle (each sees the
 * other half-initialised, in the order the first use starts them), an interface diamond, and a
 * deep chain of classes (Deep.java).
 */

class CycleA {
    static int a = CycleB.b + 1;
    static int late = 10;

    static Object run() {
        return "a=" + a + " b=" + CycleB.b + " seen late=" + CycleB.sawLate;
    }
}

class CycleB {
    static int b = CycleA.a + 5;
    static int sawLate = CycleA.late;
}

interface Top {
    int SEED = Main.seed("Top");

    int top();
}

interface Left extends Top {
    int left();
}

interface Right extends Top {
    int right();
}

class Diamond implements Left, Right {
    public int top() {
        return 1;
    }

    public int left() {
        return 2;
    }

    public int right() {
        return 3;
    }

    static Object run() {
        Diamond d = new Diamond();
        Left l = d;
        Right r = d;
        Top t = r;
        Object o = d;
        return l.top() + " " + r.top() + " " + t.top() + " " + l.left() + " " + r.right() + " "
                + (o instanceof Top) + " " + (o instanceof Left) + " " + (o instanceof Right) + " " + Top.SEED;
    }
}
