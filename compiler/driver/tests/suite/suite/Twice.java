package suite;

class Twice implements Op {
  public int apply(int k) {
    return k + k;
  }
}
