package envt;

// Left out of the batch: its placeholder fails as a missing class.
class Gone {
  static void run() {
  }
}
