/**
 * Its items only ever get `new Object[n]` straight from the allocation: a synchronized put whose
 * body stands in for its calls stores any reference without the class check.
 */
public class Box {
    protected Object[] items = new Object[1];
    protected int count;

    public synchronized void put(Object o) {
        if (count >= items.length) {
            grow();
        }
        items[count] = o;
        count = count + 1;
    }

    public synchronized Object at(int i) {
        return items[i];
    }

    private void grow() {
        Object[] old = items;
        items = new Object[2 * old.length];
        System.arraycopy(old, 0, items, 0, count);
    }
}
