/**
 * Its contents only ever get `new Object[n]` straight from the allocation: a synchronized put whose
 * body stands in for its calls stores any reference without the class check.
 */
public class Box {
    protected Object[] contents = new Object[1];
    protected int count;

    public synchronized void put(Object o) {
        if (count >= contents.length) {
            grow();
        }
        contents[count] = o;
        count = count + 1;
    }

    public synchronized Object at(int i) {
        return contents[i];
    }

    private void grow() {
        Object[] old = contents;
        contents = new Object[2 * old.length];
        System.arraycopy(old, 0, contents, 0, count);
    }
}
