import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * The volume's own pixel font: entry 4 (its characters, sizes and advances) read once, the glyphs read from
 * the size's chunks (4a0, 4a1, … for the first size, 4b0, … for the second) only when asked, into a cache of
 * cells. A cell is w x h bits, row after row, high bit first: pixel (x, y) of the cell at offset o is ink when
 * (cells[o + (i >> 3)] << (i & 7) & 0x80) != 0, i = y * w + x; the baseline lies under row base - 1. Any
 * damage, found at once in the index or later in a chunk, is an IOException saying BAD; nothing else escapes,
 * whatever the bytes.
 *
 * Heap: 2 bytes a character for the index and one a character for each size's advances; for the size in use,
 * 2 bytes a character, and the cache: whole cells within the budget given, and 2 bytes a cell.
 */
final class Glyphs {
    static final String BAD = "文件 4 已损坏";
    /** What the maker writes at most: more characters, sizes or larger chunks than a phone's heap takes. */
    static final int MAX_GLYPHS = 16384, MAX_SIZES = 8, CHUNK = 4096;

    private final Host host;
    /** Whose glyphs these are and under which licences, one a line. */
    String notice;
    /** Sizes in the entry; the first is the one the volume opens in. */
    int sizes;
    private byte[] info; // per size, as written: px, w, h, base, glyphs per chunk (two bytes)
    private byte[] adv; // per size, an advance per glyph
    private char[] chars; // ascending: glyph g is chars[g]

    /** The size in use (-1 before use()), its cell and where its baseline lies. */
    int size = -1, w, h, base, rec;
    private int per;
    /** The cache: slot k's cell at k * rec. */
    byte[] cells;
    private short[] slot; // per glyph: its slot + 1, 0 when not cached, -1 when wanted
    private short[] owner; // per slot: its glyph + 1, 0 when free
    private byte[] skip;
    private int hand, wanted;

    private Glyphs(Host host) {
        this.host = host;
    }

    /** Reads entry 4; null when the volume carries no font. */
    static Glyphs open(Host host) throws IOException {
        InputStream s = host.open("/4");
        if (s == null) return null;
        Glyphs g = new Glyphs(host);
        try {
            DataInputStream d = new DataInputStream(s);
            if (d.readUnsignedByte() != 1) throw new IOException();
            g.notice = d.readUTF();
            int n = d.readUnsignedShort();
            if (n < 1 || n > MAX_GLYPHS) throw new IOException();
            char[] chars = g.chars = new char[n];
            // Each the difference from the one before, or 0 and the character itself; strictly ascending.
            for (int i = 0, c = 0; i < n; i++) {
                int step = d.readUnsignedByte(), was = c;
                c = step != 0 ? c + step : d.readChar();
                if (c <= was || c > 0xFFFF) throw new IOException();
                chars[i] = (char) c;
            }
            int sizes = d.readUnsignedByte();
            if (sizes < 1 || sizes > MAX_SIZES) throw new IOException();
            g.sizes = sizes;
            g.info = new byte[6 * sizes];
            g.adv = new byte[n * sizes];
            for (int k = 0; k < sizes; k++) {
                d.readFully(g.info, 6 * k, 6);
                d.readFully(g.adv, n * k, n);
                if (!g.pick(k)) throw new IOException();
            }
        } catch (IOException e) {
            close(s);
            throw new IOException(BAD);
        }
        close(s);
        g.size = -1;
        return g;
    }

    private static void close(InputStream s) {
        try {
            if (s != null) s.close();
        } catch (IOException e) {
        }
    }

    /** Size s's name in pixels. */
    int px(int s) {
        return info[6 * s] & 0xFF;
    }

    /** Takes size s's cell from the index; false when it is not one the maker writes. */
    private boolean pick(int s) {
        int i = 6 * s;
        size = s;
        w = info[i + 1] & 0xFF;
        h = info[i + 2] & 0xFF;
        base = info[i + 3] & 0xFF;
        per = (info[i + 4] & 0xFF) << 8 | info[i + 5] & 0xFF;
        rec = (w * h + 7) / 8;
        return rec > 0 && base <= h && per > 0 && per * rec <= CHUNK;
    }

    /** c's glyph number, or -1 when the size in use lacks it. */
    private int find(char c) {
        int lo = 0, hi = chars.length - 1;
        while (lo <= hi) {
            int m = (lo + hi) >>> 1;
            if (chars[m] == c) return adv[size * chars.length + m] != 0 ? m : -1;
            if (chars[m] < c) lo = m + 1;
            else hi = m - 1;
        }
        return -1;
    }

    /**
     * How far c moves the pen in the size in use; 0 when this size lacks c (the phone's font draws it).
     * REQUIRES: use() was called, as for want(), fetch() and cell().
     */
    int advance(char c) {
        int g = find(c);
        return g < 0 ? 0 : adv[size * chars.length + g] & 0xFF;
    }

    /**
     * Draws from size s (0 for the first in the entry) from now on, with a cache of at most budget bytes (at
     * least one cell; 64 KB holds every glyph of a page at any size). REQUIRES: 0 <= s < sizes.
     */
    void use(int s, int budget) {
        pick(s);
        int n = chars.length, k = budget / rec;
        k = k > n ? n : k < 1 ? 1 : k;
        cells = new byte[k * rec];
        skip = new byte[rec];
        slot = new short[n];
        owner = new short[k];
        hand = wanted = 0;
    }

    /** Asks for the glyphs of s: the next fetch() reads those not cached, each chunk once. */
    void want(String s) {
        for (int i = s.length() - 1; i >= 0; i--) {
            int g = find(s.charAt(i));
            if (g >= 0 && slot[g] == 0) {
                slot[g] = -1;
                wanted++;
            }
        }
    }

    /**
     * Reads every glyph asked for that is not cached, chunk by chunk in order. Cells are reused oldest first,
     * so ask for no more glyphs at once than the cache holds.
     */
    void fetch() throws IOException {
        if (wanted == 0) return;
        DataInputStream in = null;
        int chunk = -1, next = 0;
        try {
            for (int g = 0; g < slot.length; g++) {
                if (slot[g] != -1) continue;
                if (g / per != chunk) {
                    close(in);
                    chunk = g / per;
                    InputStream s = host.open("/4" + (char) ('a' + size) + chunk);
                    if (s == null) throw new IOException();
                    in = new DataInputStream(s);
                    next = chunk * per;
                }
                for (; next < g; next++) in.readFully(skip); // streams may skip a byte at a time
                int k = hand;
                hand = (hand + 1) % owner.length;
                if (owner[k] != 0) slot[owner[k] - 1] = 0;
                in.readFully(cells, k * rec, rec);
                next++;
                owner[k] = (short) (g + 1);
                slot[g] = (short) (k + 1);
                wanted--;
            }
        } catch (IOException e) {
            close(in);
            throw new IOException(BAD);
        }
        close(in);
    }

    /** Where c's cell begins in cells, read now if it is not cached; -1 when this size lacks c. */
    int cell(char c) throws IOException {
        int g = find(c);
        if (g < 0) return -1;
        // Again for c alone when glyphs asked for before it took every cell, its own among them.
        while (slot[g] <= 0) {
            if (slot[g] == 0) {
                slot[g] = -1;
                wanted++;
            }
            fetch();
        }
        return (slot[g] - 1) * rec;
    }
}
