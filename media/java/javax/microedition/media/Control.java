package javax.microedition.media;

/** An object that controls some function of a Player. */
public interface Control {
}
