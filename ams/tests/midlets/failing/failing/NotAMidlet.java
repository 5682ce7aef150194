package failing;

/** Named as a MIDlet of the suite, but not one. */
public class NotAMidlet {
}
