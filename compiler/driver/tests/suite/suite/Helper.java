package suite;

class Helper {
  static int base = 10;
  static int calls;

  static int scaled(int k) {
    calls++;
    return k * 3 + calls;
  }
}
