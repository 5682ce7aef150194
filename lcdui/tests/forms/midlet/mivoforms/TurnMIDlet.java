package mivoforms;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * A Form far taller than the screen: paragraphs that wrap to other heights when the phone turns,
 * each followed by a field. The user moves the focus far down and turns the phone; what is typed
 * then shows which field kept the focus (each change is printed), the pictures that it is in view.
 */
public class TurnMIDlet extends MIDlet implements ItemStateListener {
    protected void startApp() {
        Form form = new Form("Turn");
        for (int i = 1; i <= 20; i++) {
            StringItem text = new StringItem(null, "Paragraph " + i + " of a form long enough that turning the phone "
                    + "wraps its words to other rows.");
            text.setLayout(Item.LAYOUT_NEWLINE_AFTER);
            form.append(text);
            form.append(new TextField("Field " + i, null, 20, TextField.ANY));
        }
        form.setItemStateListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    public void itemStateChanged(Item item) {
        System.out.println("changed " + item.getLabel() + " " + ((TextField) item).getString());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
