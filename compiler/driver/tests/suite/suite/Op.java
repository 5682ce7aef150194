package suite;

interface Op {
  int apply(int k);
}
