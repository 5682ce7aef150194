package javax.microedition.lcdui;

/** The transform numbers of drawRegion and createImage (the values of game.Sprite's constants). */
final class Transforms {
    static final int TRANS_NONE = 0;
    static final int TRANS_MIRROR_ROT180 = 1;
    static final int TRANS_MIRROR = 2;
    static final int TRANS_ROT180 = 3;
    static final int TRANS_MIRROR_ROT270 = 4;
    static final int TRANS_ROT90 = 5;
    static final int TRANS_ROT270 = 6;
    static final int TRANS_MIRROR_ROT90 = 7;

    private Transforms() {
    }
}
