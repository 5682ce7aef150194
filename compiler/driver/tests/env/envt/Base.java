package envt;

class Base {
  static int count = 1;

  static int peek() {
    return count;
  }
}
