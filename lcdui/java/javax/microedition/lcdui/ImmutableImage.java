package javax.microedition.lcdui;

/** An image decoded, copied or built from ARGB data: never drawn into. */
final class ImmutableImage extends Image {
}
