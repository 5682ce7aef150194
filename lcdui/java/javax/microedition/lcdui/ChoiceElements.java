package javax.microedition.lcdui;

/**
 * The Choice operations that List and ChoiceGroup share, written once: each holds the library's
 * lock around its choice model and tells the owner after a change it must show (the List its
 * peer, the ChoiceGroup its Form's). The checks and exceptions are the model's.
 */
final class ChoiceElements {
    /** What the owner does after a visible change; called under the lock. */
    abstract static class Owner {
        abstract void changed();
    }

    final ChoiceModel model;
    private final Owner owner;

    ChoiceElements(int choiceType, String[] strings, Image[] images, Owner owner) {
        model = ChoiceModel.create(choiceType);
        model.init(strings, images);
        this.owner = owner;
    }

    int append(String s, Image img) {
        synchronized (Display.lcduiLock) {
            int i = model.append(s, img);
            owner.changed();
            return i;
        }
    }

    void insert(int i, String s, Image img) {
        synchronized (Display.lcduiLock) {
            model.insert(i, s, img);
            owner.changed();
        }
    }

    void set(int i, String s, Image img) {
        synchronized (Display.lcduiLock) {
            model.set(i, s, img);
            owner.changed();
        }
    }

    void delete(int i) {
        synchronized (Display.lcduiLock) {
            model.delete(i);
            owner.changed();
        }
    }

    void deleteAll() {
        synchronized (Display.lcduiLock) {
            model.deleteAll();
            owner.changed();
        }
    }

    void setFitPolicy(int p) {
        synchronized (Display.lcduiLock) {
            model.setFitPolicy(p);
            owner.changed();
        }
    }

    int getFitPolicy() {
        synchronized (Display.lcduiLock) {
            return model.getFitPolicy();
        }
    }

    void setFont(int i, Font f) {
        synchronized (Display.lcduiLock) {
            model.setFont(i, f);
            owner.changed();
        }
    }

    /** The element's font, or the system, plain, medium font when it has none. */
    Font getFont(int i) {
        synchronized (Display.lcduiLock) {
            Font f = model.getFont(i);
            return f != null ? f : Font.getFont(0, 0, 0);
        }
    }

    String getString(int i) {
        synchronized (Display.lcduiLock) {
            return model.getString(i);
        }
    }

    Image getImage(int i) {
        synchronized (Display.lcduiLock) {
            return model.getImage(i);
        }
    }

    int getSelectedFlags(boolean[] flags) {
        synchronized (Display.lcduiLock) {
            return model.getSelectedFlags(flags);
        }
    }

    int getSelectedIndex() {
        synchronized (Display.lcduiLock) {
            return model.getSelectedIndex();
        }
    }

    boolean isSelected(int i) {
        synchronized (Display.lcduiLock) {
            return model.isSelected(i);
        }
    }

    void setSelectedFlags(boolean[] flags) {
        synchronized (Display.lcduiLock) {
            model.setSelectedFlags(flags);
            owner.changed();
        }
    }

    void setSelectedIndex(int i, boolean selected) {
        synchronized (Display.lcduiLock) {
            model.setSelectedIndex(i, selected);
            owner.changed();
        }
    }

    int size() {
        synchronized (Display.lcduiLock) {
            return model.size();
        }
    }

    /** A selection of one element the user made in the native control: no checks, no peer call;
     *  false (and no change) for an index the model no longer has. */
    boolean setSelectedIndexInternal(int i, boolean selected) {
        synchronized (Display.lcduiLock) {
            if (i < 0 || i >= model.size()) {
                return false;
            }
            model.setSelectedIndexImpl(i, selected);
            return true;
        }
    }
}
