package envt;

class Child extends Base implements Shared {
  static int more = 2;

  static int viaSuper() {
    return peek() + more;
  }

  static Object lock() {
    return LOCK;
  }
}
