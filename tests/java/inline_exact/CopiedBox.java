/** Its items take a String[] from a caller through a local. */
public class CopiedBox extends CheckedBox {
    public void narrow(String[] strings) {
        Object[] copy = strings;
        items = copy;
        count = 0;
    }
}
