package suite;

class Base {
  int value(int k) {
    return k + 1;
  }

  int fixed(int k) {
    return k ^ 0x55;
  }
}
