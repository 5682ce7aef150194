package suite;

// A suite compiled at run time against the image: calls into a class translated later (its
// code word holds the waiting calls), the initialisation check of another class, dispatch
// only where a class of the suite overrides, interface calls, and image code reached directly.
public class Main {
  public static int staticCall(int k) {
    return Helper.scaled(k) + Helper.base;
  }

  public static int dispatch(int k) {
    Base b;
    if ((k & 1) == 0) {
      b = new Base();
    } else {
      b = new Derived();
    }
    return b.value(k) + b.fixed(k);
  }

  public static int viaInterface(int k) {
    Op op;
    if (k < 0) {
      op = new Negate();
    } else {
      op = new Twice();
    }
    return op.apply(k);
  }

  public static int stringLength(int k) {
    String s = k > 0 ? "suite" : "";
    return s.length() + k;
  }
}
