package envt;

class Child extends Base {
  static int more = 2;

  static int viaSuper() {
    return peek() + more;
  }
}
