package javax.microedition.lcdui;

/**
 * What an item asks of its native control while its Form is shown. Every operation names the
 * item first. valueChanged stands for every change of an item's own value (text, elements,
 * image, gauge or date): the bridge hands the control the item's whole description again.
 */
interface ItemPeer {
    void setLabel(Item item, String label);

    void setLayout(Item item, int layout);

    void setPreferredSize(Item item, int width, int height);

    void addCommand(Item item, Command c);

    void removeCommand(Item item, Command c);

    void setDefaultCommand(Item item, Command c);

    void setItemCommandListener(Item item, ItemCommandListener l);

    void valueChanged(Item item);

    /** Paints the CustomItem again, later and outside the lock, and hands the control the pixels. */
    void requestPaint(CustomItem item);

    /** The native editor's caret (TextField); 0 without a control. */
    int getCaretPosition(Object owner);
}
