import java.io.InputStream;

/** What a Book needs from the phone: glyph widths of the current font and a fresh stream of the part text. */
interface Host {
    int charWidth(char c);

    /** A new stream over the part text from its first byte, or null when the volume has none. */
    InputStream openText();
}
