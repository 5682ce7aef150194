package envt;

// open and field became final, big a constant, gone() was removed.
public class Holder {
  public static final int open;
  public final int field;
  public static final long big = 0x123456789L;

  static {
    open = 1;
  }

  public Holder() {
    field = 1;
  }

  public static int twice(int k) {
    return 2 * k;
  }
}
