package envt;

interface Shared {
  Object LOCK = new Object();
}
