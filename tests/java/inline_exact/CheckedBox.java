/**
 * A put like Box's into a field its subclasses also give other arrays (LandingBox, CopiedBox):
 * its store keeps the class check.
 */
public class CheckedBox {
    protected Object[] items = new Object[2];
    protected int count;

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
