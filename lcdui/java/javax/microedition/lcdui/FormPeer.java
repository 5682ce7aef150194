package javax.microedition.lcdui;

/**
 * What a Form, List, TextBox or Alert asks of its native screen while it is shown, besides the
 * Displayable operations. count is the number of items a change removes or replaces (0 for an
 * insertion); item is null when nothing is inserted.
 */
interface FormPeer extends DisplayablePeer {
    void itemsChanging(Form form, Item item, int index, int count);

    void itemsChanged(Form form, Item item, int index, int count);

    void setItemStateListener(Form form, ItemStateListener l);

    /** The screen's own content changed (List elements, TextBox text, Alert parts). */
    void contentChanged(Screen s);

    /** Brings the item into view and gives it the focus. */
    void focusItem(Form form, Item item);
}
