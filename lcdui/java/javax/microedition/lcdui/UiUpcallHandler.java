package javax.microedition.lcdui;

/**
 * What one kind of UI upcall does, once UiUpcallEvent has read the kind: each handler reads the
 * kind's items from the event and acts on them. BY_KIND holds one handler a kind, filled once
 * here (the class library's startup image keeps them, so an event allocates none); a kind with
 * no handler is dropped (the item kinds come with the forms).
 */
abstract class UiUpcallHandler {

    abstract void handle(UiUpcallEvent e);

    static final UiUpcallHandler[] BY_KIND = byKind();

    // Sized by the highest kind: a higher one added to the table fails here, at the first upcall.
    private static UiUpcallHandler[] byKind() {
        UiUpcallHandler[] t = new UiUpcallHandler[UiUpcallKind.DUMP_ITEM + 1];
        t[UiUpcallKind.COMMAND] = new OnCommand();
        t[UiUpcallKind.ITEM_COMMAND] = new OnItemCommand();
        t[UiUpcallKind.ALERT_SCROLLS] = new OnAlertScrolls();
        t[UiUpcallKind.FOCUS] = new OnFocus();
        t[UiUpcallKind.TEXT_BOX_TEXT] = new OnTextBoxText();
        t[UiUpcallKind.LIST_SELECT] = new OnListSelect();
        t[UiUpcallKind.LIST_FOCUS] = new OnListFocus();
        t[UiUpcallKind.TEXT_FIELD_TEXT] = new OnTextFieldText();
        t[UiUpcallKind.DATE] = new OnDate();
        t[UiUpcallKind.GAUGE_VALUE] = new OnGaugeValue();
        t[UiUpcallKind.CHOICE_SELECT] = new OnChoiceSelect();
        t[UiUpcallKind.REPAINT] = new OnRepaint();
        t[UiUpcallKind.KEY] = new OnKey();
        t[UiUpcallKind.POINTER] = new OnPointer();
        t[UiUpcallKind.UNCOVERED] = new OnUncovered();
        t[UiUpcallKind.COVERED] = new OnCovered();
        t[UiUpcallKind.SIZE_CHANGED] = new OnSizeChanged();
        t[UiUpcallKind.CUSTOM_PAINT] = new OnCustomPaint();
        t[UiUpcallKind.CUSTOM_KEY] = new OnCustomKey();
        t[UiUpcallKind.CUSTOM_POINTER] = new OnCustomPointer();
        t[UiUpcallKind.CUSTOM_HIDE] = new OnCustomInView(false);
        t[UiUpcallKind.CUSTOM_SHOW] = new OnCustomInView(true);
        t[UiUpcallKind.CUSTOM_SIZE] = new OnCustomSize();
        t[UiUpcallKind.CUSTOM_TRAVERSE] = new OnCustomTraverse();
        t[UiUpcallKind.CUSTOM_TRAVERSE_OUT] = new OnCustomTraverseOut();
        t[UiUpcallKind.DUMP_MAPS] = new OnDumpMaps();
        t[UiUpcallKind.DUMP_SCREEN] = new OnDumpScreen();
        t[UiUpcallKind.DUMP_ITEM] = new OnDumpItem();
        return t;
    }

    static final class OnCommand extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            Command c = e.nextCommand();
            if (d != null && c != null) {
                d.fireCommandAction(c);
            }
        }
    }

    static final class OnItemCommand extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            Command c = e.nextCommand();
            if (item != null && c != null) {
                item.fireCommandAction(c);
            }
        }
    }

    static final class OnAlertScrolls extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            if (d instanceof Alert) {
                ((Alert) d).setContentScrolls();
            }
        }
    }

    static final class OnFocus extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            Item item = e.nextItem();
            if (d instanceof Form) {
                e.bridge.focusChanged(item);
            }
        }
    }

    static final class OnTextBoxText extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            String text = e.nextString();
            if (d instanceof TextBox) {
                ((TextBox) d).setTextInternal(text);
            }
        }
    }

    static final class OnListSelect extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            int index = e.nextInt();
            boolean selected = e.nextBoolean();
            if (d instanceof List) {
                List l = (List) d;
                l.setSelectedIndexInternal(index, selected);
                Command select = l.selectCommand;
                if (l.model.choiceType == Choice.IMPLICIT && select != null) {
                    l.fireCommandAction(select);
                }
            }
        }
    }

    static final class OnListFocus extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            int index = e.nextInt();
            if (d instanceof List) {
                List l = (List) d;
                if (l.model.choiceType == Choice.IMPLICIT && index >= 0) {
                    l.setSelectedIndexInternal(index, true);  // an implicit list selects what it highlights
                }
                l.fireFocusChanged(index);
            }
        }
    }

    static final class OnTextFieldText extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            String text = e.nextString();
            if (item instanceof TextField) {
                ((TextField) item).setTextInternal(text);
            }
        }
    }

    static final class OnDate extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            long high = e.nextInt();
            long low = e.nextInt() & 0xFFFFFFFFL;
            if (item instanceof DateField) {
                ((DateField) item).setDateInternal(new java.util.Date((high << 32) | low));
            }
        }
    }

    static final class OnGaugeValue extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int value = e.nextInt();
            if (item instanceof Gauge) {
                ((Gauge) item).setValueInternal(value);
            }
        }
    }

    static final class OnChoiceSelect extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int index = e.nextInt();
            boolean selected = e.nextBoolean();
            if (item instanceof ChoiceGroup) {
                ((ChoiceGroup) item).setSelectedIndexInternal(index, selected);
            }
        }
    }

    static final class OnRepaint extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            if (d instanceof Canvas) {
                synchronized (e.bridge.repaint.paintLock) {
                    e.bridge.repaint.repaintAll((Canvas) d);
                }
            }
        }
    }

    /** A key on a Canvas; action 0 pressed, 1 repeated, 2 released, any other dropped. */
    static final class OnKey extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            int code = e.nextInt();
            int action = e.nextInt();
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
        }
    }

    /** The pen on a Canvas; action 0 pressed, 1 dragged, 2 released, any other dropped. */
    static final class OnPointer extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            int x = e.nextInt();
            int y = e.nextInt();
            int action = e.nextInt();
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
        }
    }

    /** A Canvas shown again: the foreground Display leaves the background, then the event passes. */
    static final class OnUncovered extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            int a = e.nextInt();
            Display fg = Display.getForeground();
            if (fg != null) {
                fg.setBackgroundState(false);
            }
            NativePeerBridge.eventPassThrough(a);
        }
    }

    /** A Canvas hidden by a system screen: the event passes, then the Display goes to the background. */
    static final class OnCovered extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            int a = e.nextInt();
            NativePeerBridge.eventPassThrough(a);
            Display fg = Display.getForeground();
            if (fg != null) {
                fg.setBackgroundState(true);
            }
        }
    }

    static final class OnSizeChanged extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Displayable d = e.nextDisplayable();
            int w = e.nextInt();
            int h = e.nextInt();
            if (d != null) {
                d.fireSizeChanged(w, h);
            }
        }
    }

    static final class OnCustomPaint extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            // The size the native side names is not used: the item is painted whole at the size
            // it asks for.
            Item item = e.nextItem();
            if (item instanceof CustomItem) {
                synchronized (Display.lcduiLock) {
                    e.bridge.requestPaint((CustomItem) item);
                }
            }
        }
    }

    static final class OnCustomKey extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int code = e.nextInt();
            int action = e.nextInt();
            if (item instanceof CustomItem) {
                ((CustomItem) item).fireKey(code, action);
            }
        }
    }

    static final class OnCustomPointer extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int x = e.nextInt();
            int y = e.nextInt();
            int action = e.nextInt();
            if (item instanceof CustomItem) {
                ((CustomItem) item).firePointer(x, y, action);
            }
        }
    }

    /** A CustomItem came into view or left it. */
    static final class OnCustomInView extends UiUpcallHandler {
        private final boolean inView;

        OnCustomInView(boolean inView) {
            this.inView = inView;
        }

        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            if (item instanceof CustomItem) {
                ((CustomItem) item).setInView(inView);
            }
        }
    }

    static final class OnCustomSize extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int w = e.nextInt();
            int h = e.nextInt();
            if (item instanceof CustomItem) {
                ((CustomItem) item).fireSizeChanged(w, h);
            }
        }
    }

    static final class OnCustomTraverse extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            int dir = e.nextInt();
            int vw = e.nextInt();
            int vh = e.nextInt();
            int[] rect = {e.nextInt(), e.nextInt(), e.nextInt(), e.nextInt()};
            if (item instanceof CustomItem) {
                e.bridge.traverse((CustomItem) item, dir, vw, vh, rect);
            }
        }
    }

    static final class OnCustomTraverseOut extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            Item item = e.nextItem();
            if (item instanceof CustomItem) {
                e.bridge.traverseOut((CustomItem) item);
            }
        }
    }

    static final class OnDumpMaps extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            PeerDump.dumpMaps(e.bridge.maps);
        }
    }

    static final class OnDumpScreen extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            PeerDump.dumpDisplayable(e.nextDisplayable());
        }
    }

    static final class OnDumpItem extends UiUpcallHandler {
        void handle(UiUpcallEvent e) {
            PeerDump.dumpItem(e.nextItem());
        }
    }
}
