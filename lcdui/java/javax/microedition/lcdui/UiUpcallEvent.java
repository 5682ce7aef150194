package javax.microedition.lcdui;

/**
 * One UI upcall event on its way to the Display's event thread, where run() decodes it: the
 * kind first, then its items. A handle that no longer resolves (the screen was replaced after
 * the event was posted) drops the event.
 */
final class UiUpcallEvent implements Runnable {
    static final int COMMAND = 1;
    static final int ITEM_COMMAND = 2;
    static final int ALERT_SCROLLS = 3;
    static final int FOCUS = 4;
    static final int TEXT_BOX_TEXT = 8;
    static final int LIST_FLAGS = 10;
    static final int LIST_SELECT = 11;
    static final int LIST_FOCUS = 12;
    static final int TEXT_FIELD_TEXT = 13;
    static final int DATE = 14;
    static final int GAUGE_VALUE = 15;
    static final int CHOICE_FLAGS = 16;
    static final int CHOICE_SELECT = 17;
    static final int CUSTOM_PAINT = 25;
    static final int CUSTOM_PAINT_REGION = 26;
    static final int CUSTOM_KEY = 27;
    static final int CUSTOM_POINTER = 28;
    static final int CUSTOM_HIDE = 29;
    static final int CUSTOM_SHOW = 30;
    static final int CUSTOM_SIZE = 31;
    static final int CUSTOM_TRAVERSE = 32;
    static final int CUSTOM_TRAVERSE_OUT = 33;
    static final int REPAINT = 18;
    static final int REPAINT_REGION = 19;
    static final int KEY = 20;
    static final int POINTER = 21;
    static final int UNCOVERED = 22;
    static final int COVERED = 23;
    static final int SIZE_CHANGED = 24;
    static final int DUMP_MAPS = 34;
    static final int DUMP_SCREEN = 36;
    static final int DUMP_ITEM = 37;

    NativePeerBridge bridge;
    Object[] items;
    int cursor;

    UiUpcallEvent(NativePeerBridge bridge, Object[] items) {
        this.bridge = bridge;
        this.items = items;
    }

    void post() {
        bridge.display.requestCallSerially(this);
    }

    int nextInt() {
        return ((int[]) items[cursor++])[0];
    }

    boolean nextBoolean() {
        return nextInt() != 0;
    }

    String nextString() {
        return (String) items[cursor++];
    }

    /** An item that is a whole int array of flags, as booleans. */
    boolean[] nextFlags() {
        int[] words = (int[]) items[cursor++];
        boolean[] flags = new boolean[words.length];
        for (int i = 0; i < words.length; i++) {
            flags[i] = words[i] != 0;
        }
        return flags;
    }

    public void run() {
        int kind = nextInt();
        switch (kind) {
            case COMMAND: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                Command c = bridge.maps.lookupCommand(nextInt());
                if (d != null && c != null) {
                    d.fireCommandAction(c);
                }
                break;
            }
            case ITEM_COMMAND: {
                Item item = bridge.maps.lookupItem(nextInt());
                Command c = bridge.maps.lookupCommand(nextInt());
                if (item != null && c != null) {
                    item.fireCommandAction(c);
                }
                break;
            }
            case ALERT_SCROLLS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                if (d instanceof Alert) {
                    ((Alert) d).setContentScrolls();
                }
                break;
            }
            case FOCUS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                Item item = bridge.maps.lookupItem(nextInt());
                if (d instanceof Form) {
                    bridge.focusChanged(item);
                }
                break;
            }
            case LIST_FLAGS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                boolean[] flags = nextFlags();
                int offset = nextInt();
                int count = nextInt();
                if (d instanceof List) {
                    ((List) d).setSelectedFlagsInternal(flags, offset, count);
                }
                break;
            }
            case CHOICE_FLAGS: {
                Item item = bridge.maps.lookupItem(nextInt());
                boolean[] flags = nextFlags();
                int offset = nextInt();
                int count = nextInt();
                if (item instanceof ChoiceGroup) {
                    ((ChoiceGroup) item).setSelectedFlagsInternal(flags, offset, count);
                }
                break;
            }
            case CUSTOM_PAINT:
            case CUSTOM_PAINT_REGION: {
                // The size the native side names is not used: the item is painted whole at the
                // size it asks for.
                Item item = bridge.maps.lookupItem(nextInt());
                if (item instanceof CustomItem) {
                    synchronized (Display.lcduiLock) {
                        bridge.requestPaint((CustomItem) item);
                    }
                }
                break;
            }
            case CUSTOM_SIZE: {
                Item item = bridge.maps.lookupItem(nextInt());
                int w = nextInt();
                int h = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).fireSizeChanged(w, h);
                }
                break;
            }
            case TEXT_BOX_TEXT: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                String text = nextString();
                if (d instanceof TextBox) {
                    ((TextBox) d).setTextInternal(text);
                }
                break;
            }
            case LIST_SELECT: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int index = nextInt();
                boolean selected = nextBoolean();
                if (d instanceof List) {
                    List l = (List) d;
                    l.setSelectedIndexInternal(index, selected);
                    Command select = l.selectCommand;
                    if (l.model.choiceType == Choice.IMPLICIT && select != null) {
                        l.fireCommandAction(select);
                    }
                }
                break;
            }
            case LIST_FOCUS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int index = nextInt();
                if (d instanceof List) {
                    List l = (List) d;
                    if (l.model.choiceType == Choice.IMPLICIT && index >= 0) {
                        l.setSelectedIndexInternal(index, true);  // an implicit list selects what it highlights
                    }
                    l.fireFocusChanged(index);
                }
                break;
            }
            case TEXT_FIELD_TEXT: {
                Item item = bridge.maps.lookupItem(nextInt());
                String text = nextString();
                if (item instanceof TextField) {
                    ((TextField) item).setTextInternal(text);
                }
                break;
            }
            case DATE: {
                Item item = bridge.maps.lookupItem(nextInt());
                long high = nextInt();
                long low = nextInt() & 0xFFFFFFFFL;
                if (item instanceof DateField) {
                    ((DateField) item).setDateInternal(new java.util.Date((high << 32) | low));
                }
                break;
            }
            case GAUGE_VALUE: {
                Item item = bridge.maps.lookupItem(nextInt());
                int value = nextInt();
                if (item instanceof Gauge) {
                    ((Gauge) item).setValueInternal(value);
                }
                break;
            }
            case CHOICE_SELECT: {
                Item item = bridge.maps.lookupItem(nextInt());
                int index = nextInt();
                boolean selected = nextBoolean();
                if (item instanceof ChoiceGroup) {
                    ((ChoiceGroup) item).setSelectedIndexInternal(index, selected);
                }
                break;
            }
            case CUSTOM_KEY: {
                Item item = bridge.maps.lookupItem(nextInt());
                int code = nextInt();
                int action = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).fireKey(code, action);
                }
                break;
            }
            case CUSTOM_POINTER: {
                Item item = bridge.maps.lookupItem(nextInt());
                int x = nextInt();
                int y = nextInt();
                int action = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).firePointer(x, y, action);
                }
                break;
            }
            case CUSTOM_HIDE:
            case CUSTOM_SHOW: {
                Item item = bridge.maps.lookupItem(nextInt());
                if (item instanceof CustomItem) {
                    ((CustomItem) item).setInView(kind == CUSTOM_SHOW);
                }
                break;
            }
            case CUSTOM_TRAVERSE: {
                Item item = bridge.maps.lookupItem(nextInt());
                int dir = nextInt();
                int vw = nextInt();
                int vh = nextInt();
                int[] rect = {nextInt(), nextInt(), nextInt(), nextInt()};
                if (item instanceof CustomItem) {
                    bridge.traverse((CustomItem) item, dir, vw, vh, rect);
                }
                break;
            }
            case CUSTOM_TRAVERSE_OUT: {
                Item item = bridge.maps.lookupItem(nextInt());
                if (item instanceof CustomItem) {
                    bridge.traverseOut((CustomItem) item);
                }
                break;
            }
            case REPAINT: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                if (d instanceof Canvas) {
                    synchronized (bridge.repaint.paintLock) {
                        bridge.repaint.repaintAll((Canvas) d);
                    }
                }
                break;
            }
            case REPAINT_REGION: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int x = nextInt();
                int y = nextInt();
                int w = nextInt();
                int h = nextInt();
                if (d instanceof Canvas) {
                    synchronized (bridge.repaint.paintLock) {
                        bridge.repaint.repaintRegion((Canvas) d, x, y, w, h);
                    }
                }
                break;
            }
            case KEY: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int code = nextInt();
                int action = nextInt();
                if (d instanceof Canvas) {
                    Canvas c = (Canvas) d;
                    if (action == 0) {
                        c.fireKeyPressed(code);
                    } else if (action == 1) {
                        c.fireKeyRepeated(code);
                    } else if (action == 2) {
                        c.fireKeyReleased(code);
                    }
                }
                break;
            }
            case POINTER: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int x = nextInt();
                int y = nextInt();
                int action = nextInt();
                if (d instanceof Canvas) {
                    Canvas c = (Canvas) d;
                    if (action == 0) {
                        c.firePointerPressed(x, y);
                    } else if (action == 1) {
                        c.firePointerDragged(x, y);
                    } else if (action == 2) {
                        c.firePointerReleased(x, y);
                    }
                }
                break;
            }
            case UNCOVERED: {
                int a = nextInt();
                Display fg = Display.getForeground();
                if (fg != null) {
                    fg.setBackgroundState(false);
                }
                NativePeerBridge.eventPassThrough(a);
                break;
            }
            case COVERED: {
                int a = nextInt();
                NativePeerBridge.eventPassThrough(a);
                Display fg = Display.getForeground();
                if (fg != null) {
                    fg.setBackgroundState(true);
                }
                break;
            }
            case SIZE_CHANGED: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int w = nextInt();
                int h = nextInt();
                if (d != null) {
                    d.fireSizeChanged(w, h);
                }
                break;
            }
            case DUMP_MAPS:
                PeerDump.dumpMaps(bridge.maps);
                break;
            case DUMP_SCREEN:
                PeerDump.dumpDisplayable(bridge.maps.lookupDisplayable(nextInt()));
                break;
            case DUMP_ITEM:
                PeerDump.dumpItem(bridge.maps.lookupItem(nextInt()));
                break;
            default:
                break;  // the item kinds come with the forms; others are dropped
        }
    }
}
