package javax.microedition.lcdui;

/**
 * The descriptions of items the native screen is built from. Each item goes over whole, as plain
 * values: an int array, texts and images laid out per kind (the same layout as the native side's
 * graphics/form_items.h; the kind numbers are ItemKind's, written from graphics/item_kinds.def).
 * The native side copies what it keeps, so nothing here must outlive the call. All of it runs
 * under the library's lock.
 */
final class ScreenContent {
    // Words of every description.
    static final int W_LAYOUT = 0;
    static final int W_PREFERRED_WIDTH = 1;
    static final int W_PREFERRED_HEIGHT = 2;
    static final int W_DEFAULT_COMMAND = 3;
    static final int W_FIRST_OWN = 4;

    /** Items an Alert's content is made of: image, text, indicator. */
    static final int ALERT_PARTS = 3;

    private ScreenContent() {
    }

    /** The native content of a screen just shown. */
    static void build(NativePeerBridge b, Screen s) {
        if (s instanceof Form) {
            Form f = (Form) s;
            int n = f.size();
            for (int i = 0; i < n; i++) {
                putItem(b, f.get(i), i, true);
            }
        } else if (s instanceof List) {
            putList(b, (List) s, true);
        } else if (s instanceof TextBox) {
            putTextBox(b, (TextBox) s, true);
        } else if (s instanceof Alert) {
            putAlert(b, (Alert) s);
        }
    }

    /** The content of a List, TextBox or Alert again after a change. */
    static void refresh(NativePeerBridge b, Screen s) {
        if (s instanceof List) {
            putList(b, (List) s, false);
        } else if (s instanceof TextBox) {
            putTextBox(b, (TextBox) s, false);
        } else if (s instanceof Alert) {
            NativePeerBridge.deleteItems(0, ALERT_PARTS);
            putAlert(b, (Alert) s);
        }
    }

    private static int[] header(int words, int layout, int prefW, int prefH, int defaultCommand) {
        int[] w = new int[W_FIRST_OWN + words];
        w[W_LAYOUT] = layout;
        w[W_PREFERRED_WIDTH] = prefW;
        w[W_PREFERRED_HEIGHT] = prefH;
        w[W_DEFAULT_COMMAND] = defaultCommand;
        return w;
    }

    /** One Form item, inserted at index or in place of its old description (index -1). */
    static void putItem(NativePeerBridge b, Item item, int index, boolean insert) {
        int handle = b.maps.registerItem(item);
        int defaultId = item.defaultCommand == null ? 0 : b.maps.registerCommand(item.defaultCommand);
        int n = item.commands.size();
        int[] cmds = new int[3 * n];
        String[] labels = new String[2 * n];  // each command's short label, then its long one
        for (int i = 0; i < n; i++) {
            Command c = (Command) item.commands.elementAt(i);
            cmds[3 * i] = b.maps.registerCommand(c);
            cmds[3 * i + 1] = c.type;
            cmds[3 * i + 2] = c.priority;
            labels[2 * i] = NativePeerBridge.nativeLabel(c);
            labels[2 * i + 1] = NativePeerBridge.nativeLongLabel(c);
        }
        int kind;
        int[] w;
        String[] texts;
        Image[] images = null;
        int layout = item.getCurrentLayout();
        int pw = item.preferredWidth;
        int ph = item.preferredHeight;
        if (item instanceof StringItem) {
            StringItem si = (StringItem) item;
            kind = ItemKind.STRING;
            w = header(2, layout, pw, ph, defaultId);
            w[W_FIRST_OWN] = si.currentAppearance;
            w[W_FIRST_OWN + 1] = si.font == null ? -1 : fontWord(si.font);
            texts = new String[] {item.label, si.text};
        } else if (item instanceof ImageItem) {
            ImageItem ii = (ImageItem) item;
            kind = ItemKind.IMAGE;
            w = header(1, layout, pw, ph, defaultId);
            w[W_FIRST_OWN] = ii.currentAppearance;
            texts = new String[] {item.label, ii.altText};
            images = new Image[] {ii.imageSnapshot};
        } else if (item instanceof Spacer) {
            Spacer sp = (Spacer) item;
            kind = ItemKind.SPACER;
            w = header(2, layout, pw, ph, defaultId);
            w[W_FIRST_OWN] = sp.minWidth;
            w[W_FIRST_OWN + 1] = sp.minHeight;
            texts = new String[] {null, null};
        } else if (item instanceof TextField) {
            TextState st = ((TextField) item).state;
            kind = ItemKind.TEXT_FIELD;
            w = header(2, layout, pw, ph, defaultId);
            w[W_FIRST_OWN] = st.text.capacity();
            w[W_FIRST_OWN + 1] = st.constraints;
            texts = new String[] {item.label, st.text.toString()};
        } else if (item instanceof Gauge) {
            kind = ItemKind.GAUGE;
            w = gaugeWords((Gauge) item, layout, pw, ph, defaultId);
            texts = new String[] {item.label, null};
        } else if (item instanceof ChoiceGroup) {
            ChoiceModel m = ((ChoiceGroup) item).model;
            kind = ItemKind.CHOICE;
            w = choiceWords(m, layout, pw, ph, defaultId);
            texts = choiceTexts(item.label, m);
            images = choiceImages(m);
        } else if (item instanceof DateField) {
            DateField df = (DateField) item;
            kind = ItemKind.DATE;
            w = header(5, layout, pw, ph, defaultId);
            long t = df.timeMillis();
            w[W_FIRST_OWN] = df.inputMode;
            w[W_FIRST_OWN + 1] = df.initialized ? 1 : 0;
            w[W_FIRST_OWN + 2] = (int) (t >>> 32);
            w[W_FIRST_OWN + 3] = (int) t;
            w[W_FIRST_OWN + 4] = df.zoneOffset();
            texts = new String[] {item.label, null};
        } else if (item instanceof CustomItem) {
            CustomItem ci = (CustomItem) item;
            kind = ItemKind.CUSTOM;
            w = header(2, layout, pw, ph, defaultId);
            Image content = ci.content;
            w[W_FIRST_OWN] = content == null ? NativePeerBridge.customContentWidth(ci) : content.getWidth();
            w[W_FIRST_OWN + 1] = content == null ? NativePeerBridge.customContentHeight(ci) : content.getHeight();
            texts = new String[] {item.label, null};
            images = new Image[] {content};
            // An item put on a screen paints again (once it is shown): repaints it asked for while
            // its Form was hidden went nowhere, so its last content may be stale.
            if (content == null || insert) {
                b.requestPaint(ci);
            }
        } else {
            return;
        }
        NativePeerBridge.putItem(handle, index, insert, kind, texts[0], w, texts, images, cmds, labels);
    }

    static int fontWord(Font f) {
        return f.getFace() | f.getStyle() | f.getSize();
    }

    private static int[] gaugeWords(Gauge g, int layout, int pw, int ph, int defaultId) {
        int[] w = header(3, layout, pw, ph, defaultId);
        w[W_FIRST_OWN] = g.interactive ? 1 : 0;
        w[W_FIRST_OWN + 1] = g.maxValue;
        w[W_FIRST_OWN + 2] = g.value;
        return w;
    }

    private static int[] choiceWords(ChoiceModel m, int layout, int pw, int ph, int defaultId) {
        int n = m.size();
        int[] w = header(3 + n, layout, pw, ph, defaultId);
        w[W_FIRST_OWN] = m.choiceType;
        w[W_FIRST_OWN + 1] = m.fitPolicy;
        w[W_FIRST_OWN + 2] = m.getSelectedIndex();
        for (int i = 0; i < n; i++) {
            w[W_FIRST_OWN + 3 + i] = m.isSelectedImpl(i) ? 1 : 0;
        }
        return w;
    }

    private static String[] choiceTexts(String label, ChoiceModel m) {
        int n = m.size();
        String[] t = new String[1 + n];
        t[0] = label;
        for (int i = 0; i < n; i++) {
            t[1 + i] = (String) m.strings.elementAt(i);
        }
        return t;
    }

    private static Image[] choiceImages(ChoiceModel m) {
        int n = m.size();
        Image[] img = new Image[n];
        for (int i = 0; i < n; i++) {
            img[i] = m.getSnapshot(i);
        }
        return img;
    }

    private static void putList(NativePeerBridge b, List l, boolean insert) {
        ChoiceModel m = l.model;
        int[] w = choiceWords(m, Item.LAYOUT_EXPAND, -1, -1, 0);
        if (m.choiceType == Choice.MULTIPLE) {
            // Nothing is "the" selection of a MULTIPLE List: its word names the row to highlight.
            w[W_FIRST_OWN + 2] = l.highlighted;
        }
        NativePeerBridge.putItem(l.data, 0, insert, ItemKind.LIST, null, w, choiceTexts(null, m), choiceImages(m),
                                 new int[0], new String[0]);
    }

    private static void putTextBox(NativePeerBridge b, TextBox t, boolean insert) {
        int[] w = header(2, Item.LAYOUT_EXPAND, -1, -1, 0);
        w[W_FIRST_OWN] = t.state.text.capacity();
        w[W_FIRST_OWN + 1] = t.state.constraints;
        NativePeerBridge.putItem(t.data, 0, insert, ItemKind.TEXT_BOX, null, w,
                                 new String[] {null, t.state.text.toString()}, null, new int[0], new String[0]);
    }

    /** An Alert's content: its image, its text and its indicator, each centred on a line. */
    private static void putAlert(NativePeerBridge b, Alert a) {
        int line = Item.LAYOUT_CENTER | Item.LAYOUT_NEWLINE_BEFORE | Item.LAYOUT_NEWLINE_AFTER;
        int at = 0;
        if (a.imageSnapshot != null) {
            int[] w = header(1, line, -1, -1, 0);
            NativePeerBridge.putItem(NativePeerBridge.newItemHandle(), at++, true, ItemKind.IMAGE, null, w,
                                     new String[] {null, null}, new Image[] {a.imageSnapshot}, new int[0],
                                     new String[0]);
        }
        if (a.text != null) {
            int[] w = header(2, line, -1, -1, 0);
            w[W_FIRST_OWN + 1] = -1;
            NativePeerBridge.putItem(NativePeerBridge.newItemHandle(), at++, true, ItemKind.STRING, null, w,
                                     new String[] {null, a.text}, null, new int[0], new String[0]);
        }
        if (a.indicator != null) {
            int[] w = gaugeWords(a.indicator, line | Item.LAYOUT_EXPAND, -1, -1, 0);
            NativePeerBridge.putItem(NativePeerBridge.newItemHandle(), at++, true, ItemKind.GAUGE, null, w,
                                     new String[] {null, null}, null, new int[0], new String[0]);
        }
    }
}
