package suite;

class Negate implements Op {
  public int apply(int k) {
    return -k;
  }
}
