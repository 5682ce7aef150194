package corpus;

// Signatures that do not fit inline, class-typed parameters, and a method with many frames.
public class Many {
    public static int add(int a, int b, int c, int d, int e) {
        return a + b + c + d + e;
    }

    public Many self(Many other, Outer outer, String s, Object o) {
        return other;
    }

    public static int frames(int n) {
        int r = 0;
        for (int i = 0; i < n; i++) {
            if (i % 2 == 0) {
                r += i;
            } else if (i % 3 == 0) {
                r -= i;
            } else {
                r ^= i;
            }
        }
        return r;
    }
}
