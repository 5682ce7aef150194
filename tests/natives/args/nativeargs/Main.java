package nativeargs;

// Natives of thirteen argument words (ints, longs, doubles, objects, a char) through each kind
// that takes arguments: ten words go on the stack, past the four every trampoline copies. Each
// native sets one bit per argument that arrived exactly and answers the bits above the long b.
public class Main {
  static native long plain(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  static native long pending(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  static native long onNativeStack(int a, long b, double c, Object o, int d, long e, char f, double g, String s);
  native long instanceWords(int a, long b, double c, Object o, int d, long e, char f, double g, String s);

  public static void main(String[] args) {
    int[] array = new int[] {42};
    long b = 0x1122334455667788L;
    System.out.println(Long.toHexString(plain(1, b, 2.5, array, -7, -2L, 'x', -0.125, "native")));
    System.out.println(Long.toHexString(pending(1, b, 2.5, array, -7, -2L, 'x', -0.125, "native")));
    System.out.println(Long.toHexString(onNativeStack(1, b, 2.5, array, -7, -2L, 'x', -0.125, "native")));
    System.out.println(Long.toHexString(new Main().instanceWords(1, b, 2.5, array, -7, -2L, 'x', -0.125, "native")));
    // A failure left pending is thrown once the native returned (back on the thread's stack).
    try {
      pending(0, b, 2.5, array, -7, -2L, 'x', -0.125, "native");
      System.out.println("pending: no exception");
    } catch (IllegalArgumentException x) {
      System.out.println("pending: " + x.getMessage());
    }
    try {
      onNativeStack(0, b, 2.5, array, -7, -2L, 'x', -0.125, "native");
      System.out.println("native stack: no exception");
    } catch (IllegalArgumentException x) {
      System.out.println("native stack: " + x.getMessage());
    }
  }
}
