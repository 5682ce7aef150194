package suite;

class Derived extends Base {
  int value(int k) {
    return k * 5;
  }
}
