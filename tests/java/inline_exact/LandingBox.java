/**
 * Its items also take an array chosen by a branch that lands on the store, behind a `new
 * Object[n]`: not only Object[] then, so its put must keep the class check.
 */
public class LandingBox {
    protected Object[] items = new Object[2];
    protected int count;

    public void replace(boolean given, Object[] other) {
        items = given ? other : new Object[2];
        count = 0;
    }

    public synchronized void put(Object o) {
        if (count >= items.length) {
            grow();
        }
        items[count] = o;
        count = count + 1;
    }

    private void grow() {
        Object[] old = items;
        items = new Object[2 * old.length];
        System.arraycopy(old, 0, items, 0, count);
    }
}
