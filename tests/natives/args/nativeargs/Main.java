package nativeargs;

// Natives of thirteen argument words (ints, longs, doubles, objects, a char) through each kind
// that takes arguments, the receiver counted for the instance native: nine words go on the
// stack, past the four every trampoline copies. Each
// native sets one bit per argument that arrived exactly and answers the bits above the long b.
// (The calls take their arguments from parameters and locals: the translator cannot yet compile
// a call this long with constants among its arguments.)
public class Main {
  static native long plain(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  static native long pending(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  static native long onNativeStack(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  native long instanceWords(int a, long b, double c, Object o, int d, long e, char f, double g);

  static void print(long bits) {
    System.out.println(Long.toString(bits, 16));
  }

  static void runPlain(Object o, long b, double c, long e, double g, String s) {
    int a = 1;
    int d = -7;
    char f = 'x';
    print(plain(a, b, c, o, d, e, f, g, s));
  }

  static void runPending(Object o, long b, double c, long e, double g, String s) {
    int a = 1;
    int d = -7;
    char f = 'x';
    print(pending(a, b, c, o, d, e, f, g, s));
  }

  static void runOnNativeStack(Object o, long b, double c, long e, double g, String s) {
    int a = 1;
    int d = -7;
    char f = 'x';
    print(onNativeStack(a, b, c, o, d, e, f, g, s));
  }

  long runInstance(Object o, long b, double c, long e, double g, String s) {
    int a = 1;
    int d = -7;
    char f = 'x';
    return instanceWords(a, b, c, o, d, e, f, g);
  }

  // A failure left pending is thrown once the native returned (back on the thread's stack).
  static void fail(Object o, long b, double c, long e, double g, String s) {
    int a = 0;
    int d = -7;
    char f = 'x';
    try {
      pending(a, b, c, o, d, e, f, g, s);
      System.out.println("pending: no exception");
    } catch (IllegalArgumentException x) {
      System.out.println("pending: " + x.getMessage());
    }
    try {
      onNativeStack(a, b, c, o, d, e, f, g, s);
      System.out.println("native stack: no exception");
    } catch (IllegalArgumentException x) {
      System.out.println("native stack: " + x.getMessage());
    }
  }

  public static void main(String[] args) {
    int[] o = new int[] {42};
    long b = 0x1122334455667788L;
    double c = 2.5;
    long e = -2L;
    double g = -0.125;
    String s = "native";
    runPlain(o, b, c, e, g, s);
    runPending(o, b, c, e, g, s);
    runOnNativeStack(o, b, c, e, g, s);
    print(new Main().runInstance(o, b, c, e, g, s));
    fail(o, b, c, e, g, s);
  }
}
