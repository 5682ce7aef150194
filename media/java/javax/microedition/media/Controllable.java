package javax.microedition.media;

/** An object that offers Controls. */
public interface Controllable {
    Control[] getControls();

    Control getControl(String controlType);
}
