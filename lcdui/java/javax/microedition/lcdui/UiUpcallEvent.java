package javax.microedition.lcdui;

/**
 * One UI upcall event on its way to the Display's event thread, where run() decodes it: the
 * kind first (UiUpcallKind, written by the build from host/ui_upcall_kinds.def, the table the
 * host's posters write from), then its items. A handle that no longer resolves (the screen was replaced after
 * the event was posted) drops the event.
 */
final class UiUpcallEvent implements Runnable {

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

    public void run() {
        int kind = nextInt();
        switch (kind) {
            case UiUpcallKind.COMMAND: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                Command c = bridge.maps.lookupCommand(nextInt());
                if (d != null && c != null) {
                    d.fireCommandAction(c);
                }
                break;
            }
            case UiUpcallKind.ITEM_COMMAND: {
                Item item = bridge.maps.lookupItem(nextInt());
                Command c = bridge.maps.lookupCommand(nextInt());
                if (item != null && c != null) {
                    item.fireCommandAction(c);
                }
                break;
            }
            case UiUpcallKind.ALERT_SCROLLS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                if (d instanceof Alert) {
                    ((Alert) d).setContentScrolls();
                }
                break;
            }
            case UiUpcallKind.FOCUS: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                Item item = bridge.maps.lookupItem(nextInt());
                if (d instanceof Form) {
                    bridge.focusChanged(item);
                }
                break;
            }
            case UiUpcallKind.CUSTOM_PAINT: {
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
            case UiUpcallKind.CUSTOM_SIZE: {
                Item item = bridge.maps.lookupItem(nextInt());
                int w = nextInt();
                int h = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).fireSizeChanged(w, h);
                }
                break;
            }
            case UiUpcallKind.TEXT_BOX_TEXT: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                String text = nextString();
                if (d instanceof TextBox) {
                    ((TextBox) d).setTextInternal(text);
                }
                break;
            }
            case UiUpcallKind.LIST_SELECT: {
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
            case UiUpcallKind.LIST_FOCUS: {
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
            case UiUpcallKind.TEXT_FIELD_TEXT: {
                Item item = bridge.maps.lookupItem(nextInt());
                String text = nextString();
                if (item instanceof TextField) {
                    ((TextField) item).setTextInternal(text);
                }
                break;
            }
            case UiUpcallKind.DATE: {
                Item item = bridge.maps.lookupItem(nextInt());
                long high = nextInt();
                long low = nextInt() & 0xFFFFFFFFL;
                if (item instanceof DateField) {
                    ((DateField) item).setDateInternal(new java.util.Date((high << 32) | low));
                }
                break;
            }
            case UiUpcallKind.GAUGE_VALUE: {
                Item item = bridge.maps.lookupItem(nextInt());
                int value = nextInt();
                if (item instanceof Gauge) {
                    ((Gauge) item).setValueInternal(value);
                }
                break;
            }
            case UiUpcallKind.CHOICE_SELECT: {
                Item item = bridge.maps.lookupItem(nextInt());
                int index = nextInt();
                boolean selected = nextBoolean();
                if (item instanceof ChoiceGroup) {
                    ((ChoiceGroup) item).setSelectedIndexInternal(index, selected);
                }
                break;
            }
            case UiUpcallKind.CUSTOM_KEY: {
                Item item = bridge.maps.lookupItem(nextInt());
                int code = nextInt();
                int action = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).fireKey(code, action);
                }
                break;
            }
            case UiUpcallKind.CUSTOM_POINTER: {
                Item item = bridge.maps.lookupItem(nextInt());
                int x = nextInt();
                int y = nextInt();
                int action = nextInt();
                if (item instanceof CustomItem) {
                    ((CustomItem) item).firePointer(x, y, action);
                }
                break;
            }
            case UiUpcallKind.CUSTOM_HIDE:
            case UiUpcallKind.CUSTOM_SHOW: {
                Item item = bridge.maps.lookupItem(nextInt());
                if (item instanceof CustomItem) {
                    ((CustomItem) item).setInView(kind == UiUpcallKind.CUSTOM_SHOW);
                }
                break;
            }
            case UiUpcallKind.CUSTOM_TRAVERSE: {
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
            case UiUpcallKind.CUSTOM_TRAVERSE_OUT: {
                Item item = bridge.maps.lookupItem(nextInt());
                if (item instanceof CustomItem) {
                    bridge.traverseOut((CustomItem) item);
                }
                break;
            }
            case UiUpcallKind.REPAINT: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                if (d instanceof Canvas) {
                    synchronized (bridge.repaint.paintLock) {
                        bridge.repaint.repaintAll((Canvas) d);
                    }
                }
                break;
            }
            case UiUpcallKind.KEY: {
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
            case UiUpcallKind.POINTER: {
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
            case UiUpcallKind.UNCOVERED: {
                int a = nextInt();
                Display fg = Display.getForeground();
                if (fg != null) {
                    fg.setBackgroundState(false);
                }
                NativePeerBridge.eventPassThrough(a);
                break;
            }
            case UiUpcallKind.COVERED: {
                int a = nextInt();
                NativePeerBridge.eventPassThrough(a);
                Display fg = Display.getForeground();
                if (fg != null) {
                    fg.setBackgroundState(true);
                }
                break;
            }
            case UiUpcallKind.SIZE_CHANGED: {
                Displayable d = bridge.maps.lookupDisplayable(nextInt());
                int w = nextInt();
                int h = nextInt();
                if (d != null) {
                    d.fireSizeChanged(w, h);
                }
                break;
            }
            case UiUpcallKind.DUMP_MAPS:
                PeerDump.dumpMaps(bridge.maps);
                break;
            case UiUpcallKind.DUMP_SCREEN:
                PeerDump.dumpDisplayable(bridge.maps.lookupDisplayable(nextInt()));
                break;
            case UiUpcallKind.DUMP_ITEM:
                PeerDump.dumpItem(bridge.maps.lookupItem(nextInt()));
                break;
            default:
                break;  // the item kinds come with the forms; others are dropped
        }
    }
}
