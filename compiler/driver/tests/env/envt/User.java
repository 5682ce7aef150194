package envt;

class User {
  final int own;

  User() {
    own = 3;
  }

  void writes(Holder h) {
    Holder.open = 1;
    h.field = 2;
  }

  long reads() {
    return Holder.big;
  }

  int calls(Holder h) {
    h.gone();
    Gone.run();
    return Holder.twice(1) + Base.peek() + Child.viaSuper();
  }

  Object make() {
    return new Child();
  }

  String name() {
    return "user";
  }
}
