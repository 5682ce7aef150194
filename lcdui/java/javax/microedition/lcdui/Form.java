package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.util.UnsyncVector;

/**
 * The screen of items. It is the parent of every item it holds, mirrors each change of its
 * list in the native screen while shown, keeps the items' horizontal alignment (an item
 * without an alignment of its own shows the one of the item before it) and delivers item state
 * changes to its listener later, through the Display's serial queue.
 */
public class Form extends Screen {
    /** The alignment of the first item when it has none of its own. */
    static final int DEFAULT_ALIGNMENT = Item.LAYOUT_LEFT;

    UnsyncVector items;
    ItemStateListener itemStateListener;
    FormPeer formPeer;
    /** The peer every item of this Form talks to while the Form is shown (the bridge). */
    ItemPeer itemPeer;
    /** The item that had the focus when the user last saw the Form; it gets it back on the next show. */
    Item lastFocused;
    /** Its scroll position when the user last saw it, the next show's; -1 when not known. */
    int lastScroll = -1;
    /** The row highlighted in lastFocused when it is a choice; -1 when not known. */
    int lastRow = -1;

    public Form(String title) {
        super(title);
        items = new UnsyncVector(10, 0);
    }

    public Form(String title, Item[] items) {
        this(title);
        if (items != null) {
            // Every item is checked before any joins: a refused array leaves its items free for
            // another Form, not owned by one that was never made.
            for (int i = 0; i < items.length; i++) {
                if (items[i] == null) {
                    throw new NullPointerException();
                }
                items[i].checkSetParent(this);
                for (int j = 0; j < i; j++) {
                    if (items[j] == items[i]) {
                        throw new IllegalStateException();
                    }
                }
            }
            for (int i = 0; i < items.length; i++) {
                append(items[i]);
            }
        }
    }

    public int append(Item item) {
        if (item == null) {
            throw new NullPointerException();
        }
        synchronized (Display.lcduiLock) {
            item.checkSetParent(this);
            int index = items.size();
            insertImpl(index, item, false);
            return index;
        }
    }

    public int append(String str) {
        if (str == null) {
            throw new NullPointerException();
        }
        return append(new StringItem(null, str, Item.PLAIN));
    }

    public int append(Image img) {
        if (img == null) {
            throw new NullPointerException();
        }
        return append(new ImageItem(null, img, Item.LAYOUT_DEFAULT, null));
    }

    public void insert(int itemNum, Item item) {
        synchronized (Display.lcduiLock) {
            if (itemNum < 0 || itemNum > items.size()) {
                throw new IndexOutOfBoundsException();
            }
            if (item == null) {
                throw new NullPointerException();
            }
            item.checkSetParent(this);
            insertImpl(itemNum, item, item.hasExplicitAlignment());
        }
    }

    private void insertImpl(int index, Item item, boolean propagate) {
        FormPeer peer = formPeer;
        if (peer != null) {
            peer.itemsChanging(this, item, index, 0);
        }
        item.setParent(this);
        items.insertElementAt(item, index);
        if (peer != null) {
            peer.itemsChanged(this, item, index, 0);
        }
        alignmentPass(index, item.getCurrentLayout(), propagate);
    }

    public void delete(int itemNum) {
        synchronized (Display.lcduiLock) {
            Item old = get(itemNum);
            boolean explicit = old.hasExplicitAlignment();
            FormPeer peer = formPeer;
            if (peer != null) {
                peer.itemsChanging(this, null, itemNum, 1);
            }
            old.setParent(null);
            items.removeElementAt(itemNum);
            if (peer != null) {
                peer.itemsChanged(this, null, itemNum, 1);
            }
            if (explicit && itemNum < items.size()) {
                Item next = (Item) items.elementAt(itemNum);
                alignmentPass(itemNum, next.getCurrentLayout(), true);
            }
        }
    }

    public void deleteAll() {
        synchronized (Display.lcduiLock) {
            int n = items.size();
            if (n == 0) {
                return;
            }
            FormPeer peer = formPeer;
            if (peer != null) {
                peer.itemsChanging(this, null, 0, n);
            }
            for (int i = 0; i < n; i++) {
                ((Item) items.elementAt(i)).setParent(null);
            }
            items.removeAllElements();
            if (peer != null) {
                peer.itemsChanged(this, null, 0, n);
            }
        }
    }

    public void set(int itemNum, Item item) {
        synchronized (Display.lcduiLock) {
            Item old = get(itemNum);
            if (item == null) {
                throw new NullPointerException();
            }
            if (item.parent != null) {
                throw new IllegalStateException();
            }
            item.checkSetParent(this);
            FormPeer peer = formPeer;
            if (peer != null) {
                peer.itemsChanging(this, item, itemNum, 1);
            }
            item.setParent(this);
            old.setParent(null);
            items.setElementAt(item, itemNum);
            // The replacement takes the user's place: the native screen moves the focus of a
            // deleted item to a neighbour (the field above when it was the last), where the next
            // keys would go unseen.
            boolean hadFocus = lastFocused == old;
            if (hadFocus) {
                lastFocused = item;
            }
            if (peer != null) {
                peer.itemsChanged(this, item, itemNum, 1);
                if (hadFocus) {
                    peer.focusItem(this, item);
                }
            }
            alignmentPass(itemNum, item.getCurrentLayout(), old.hasExplicitAlignment() || item.hasExplicitAlignment());
        }
    }

    public Item get(int itemNum) {
        if (itemNum < 0 || itemNum >= items.size()) {
            throw new ArrayIndexOutOfBoundsException();
        }
        return (Item) items.elementAt(itemNum);
    }

    int indexOf(Item item) {
        return items.indexOfIdentity(item, 0);
    }

    public int size() {
        return items.size();
    }

    public int getWidth() {
        return super.getWidth();
    }

    public int getHeight() {
        return super.getHeight();
    }

    public void setItemStateListener(ItemStateListener iListener) {
        synchronized (Display.lcduiLock) {
            itemStateListener = iListener;
            FormPeer peer = formPeer;
            if (peer != null) {
                peer.setItemStateListener(this, iListener);
            }
        }
    }

    /** Runs the listener for the item later, on the event thread. */
    void scheduleItemStateChanged(Item item) {
        Display d = Display.currentDisplay();
        if (d != null) {
            d.callSerially(new ItemStateRunnable(this, item));
        }
    }

    void fireItemStateChangedFromRunnable(Item item) {
        ItemStateListener l = itemStateListener;
        if (l == null) {
            return;
        }
        try {
            l.itemStateChanged(item);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void setFormListener(FormPeer peer, ItemPeer items) {
        formPeer = peer;
        itemPeer = items;
    }

    DisplayablePeer getDisplayableListener() {
        return formPeer;
    }

    void updateItemAlignments(Item item, int oldLayout, boolean propagate) {
        int i = indexOf(item);
        if (i >= 0) {
            alignmentPass(i, oldLayout, propagate);
        }
    }

    /**
     * Gives the item at i its alignment (its own, else the one of the item before it) and, with
     * propagate, hands it on to the following items that have none of their own. Only the
     * alignment bits travel: each item keeps its own NEWLINE, SHRINK and EXPAND bits.
     */
    private void alignmentPass(int i, int oldLayout, boolean propagate) {
        Item item = (Item) items.elementAt(i);
        int a = item.getExplicitAlignment();
        if (a == 0) {
            a = i > 0 ? ((Item) items.elementAt(i - 1)).effectiveAlignment : DEFAULT_ALIGNMENT;
        }
        item.effectiveAlignment = a;
        int cur = item.layout | a;
        item.layout = cur;
        if (cur != oldLayout) {
            ItemPeer peer = item.getItemListener();
            if (peer != null) {
                peer.setLayout(item, item.getCurrentLayout());
            }
        }
        if (!propagate) {
            return;
        }
        int n = items.size();
        for (int j = i + 1; j < n; j++) {
            Item next = (Item) items.elementAt(j);
            if (next.hasExplicitAlignment() || next.effectiveAlignment == a) {
                break;
            }
            next.effectiveAlignment = a;
            next.layout = (next.layout & ~3) | a;
            ItemPeer peer = next.getItemListener();
            if (peer != null) {
                peer.setLayout(next, next.getCurrentLayout());
            }
        }
    }

    void setShown(Display d, Object item) {
        super.setShown(d, item);
        int n = items.size();
        for (int i = 0; i < n; i++) {
            Object o = items.elementAt(i);
            if (o instanceof CustomItem && ((CustomItem) o).getData() != 0) {
                CustomItem c = (CustomItem) o;
                if (d == null) {
                    c.fireHideNotify();
                } else if (c.inView) {
                    c.fireShowNotify();  // the rest are shown when they scroll into view
                }
            }
        }
    }

    /** The listener call of one item state change, run from the serial queue. */
    static final class ItemStateRunnable implements Runnable {
        private final Form form;
        private final Item item;

        ItemStateRunnable(Form form, Item item) {
            this.form = form;
            this.item = item;
        }

        public void run() {
            form.fireItemStateChangedFromRunnable(item);
        }
    }
}
