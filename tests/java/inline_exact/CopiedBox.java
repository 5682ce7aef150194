/** Its items get a copy made through a local, and a String[] from a caller: the check stays. */
public class CopiedBox {
    protected Object[] items = new Object[2];
    protected int count;

    public void narrow(String[] strings) {
        Object[] copy = strings;
        items = copy;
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
        Object[] larger = new Object[2 * items.length];
        System.arraycopy(items, 0, larger, 0, count);
        items = larger;
    }
}
