package newer.sound;

/** A vendor's listener interface; the suite's JAR leaves it out. */
public interface ClipListener {
    void clipEnded(Clip c);
}
