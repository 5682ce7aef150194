package envt;

// The version User is compiled against; env-alt has the one that is loaded.
public class Holder {
  public static int open;
  public int field;
  public static long big = 5;

  public static int twice(int k) {
    return 2 * k;
  }

  public void gone() {
  }
}
