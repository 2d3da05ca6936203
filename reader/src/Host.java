import java.io.InputStream;

/** What a Book needs from the phone: glyph widths of the current font and fresh streams of the volume's entries. */
interface Host {
    int charWidth(char c);

    /**
     * A new stream over the entry "/1" (the part text) or "/2" (the chapter list) from its first
     * byte, or null when the volume has no such entry.
     */
    InputStream open(String name);
}
