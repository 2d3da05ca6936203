import java.io.InputStream;

/** What a Book needs from the phone: glyph widths of the current font and fresh streams of the volume's entries. */
interface Host {
    /** The width of c in the page's font, or in its bold face. */
    int charWidth(char c, boolean bold);

    /**
     * A new stream over the entry "/1" (the part text), "/2" (the chapter list) or "/3" (which volume
     * this is) from its first byte, or null when the volume has no such entry.
     */
    InputStream open(String name);
}
