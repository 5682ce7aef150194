package javax.microedition.lcdui;

/** One saved Graphics state of push_context; records are linked both ways and reused. */
final class GraphicsSavedState {
    int tx;
    int ty;
    int clipLeft;
    int clipTop;
    int clipRight;
    int clipBottom;
    int color;
    int greyColor;
    int grey;
    int pixel;
    int stroke;
    Font font;
    GraphicsSavedState next;
    GraphicsSavedState previous;
}
