package consts;

public class Holder {
    public static final String TEXT = "held text";
}
