import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.util.HashMap;
import java.util.Map;
import java.util.Random;
import org.junit.Test;

public class GlyphsTest {
    /** A volume's entries by name, counting how often each is opened. */
    static class Entries implements Host {
        final Map<String, byte[]> bytes = new HashMap<String, byte[]>();
        final Map<String, Integer> opens = new HashMap<String, Integer>();

        public int charWidth(char c, boolean bold) {
            return 0;
        }

        public InputStream open(String name) {
            Integer n = opens.get(name);
            opens.put(name, n == null ? 1 : n + 1);
            byte[] b = bytes.get(name);
            return b == null ? null : new ByteArrayInputStream(b);
        }

        int opened(String name) {
            Integer n = opens.get(name);
            return n == null ? 0 : n;
        }
    }

    /** The volume's font as the reader reads it from e, or null when e carries none. */
    static Book open(Host e) throws IOException {
        Book b = new Book(e);
        return b.font() ? b : null;
    }

    /**
     * The entries the maker wrote for its own test (tests/packaging/glyph_entry_test.cc): sizes a (8 px, cells
     * of 8 x 10) and b (16 px, 16 x 24, in two chunks), glyphs drawn by pattern().
     */
    static Entries golden() throws IOException {
        Entries e = new Entries();
        File dir = new File(System.getProperty("shuxia.testdata"), "golden/glyphs");
        File[] files = dir.listFiles();
        assertTrue("no golden glyph entries in " + dir, files != null && files.length > 0);
        for (int i = 0; i < files.length; i++) e.bytes.put("/" + files[i].getName(), Files.readAllBytes(files[i].toPath()));
        return e;
    }

    static boolean pattern(char c, int x, int y) {
        return c != ' ' && (x + 2 * y + c) % 5 == 0;
    }

    /** Whether the glyph of c in the size in use is the pattern, pixel for pixel. */
    static void assertDrawn(Book g, char c) throws IOException {
        int o = g.cell(c), w = g.gw;
        assertTrue("no cell for " + c, o >= 0);
        for (int y = 0; y < g.gh; y++) {
            for (int x = 0; x < w; x++) {
                int i = y * w + x;
                assertEquals(c + " at " + x + "," + y, pattern(c, x, y), (g.cells[o + (i >> 3)] << (i & 7) & 0x80) != 0);
            }
        }
    }

    @Test
    public void readsWhatTheMakerWrote() throws IOException {
        Entries e = golden();
        Book g = open(e);
        assertEquals("A：字形 a\nB：字形 b", g.notice);
        assertEquals(2, g.sizes);
        assertEquals(8, g.px(0));
        assertEquals(16, g.px(1));

        g.use(0, 65536);
        assertArrayEquals(new int[] {8, 10, 8, 10}, new int[] {g.gw, g.gh, g.gBase, g.rec});
        assertEquals(8, g.advance('中'));
        assertEquals(4, g.advance('A'));
        assertEquals("no such glyph in the volume", 0, g.advance('，'));
        assertEquals("only the second size has it", 0, g.advance('好'));
        assertEquals(-1, g.cell('好'));
        assertEquals("nothing read before it is drawn", 0, e.opened("/4a0"));
        String a = "中文书。0123456789 AZaz~!";
        for (int i = 0; i < a.length(); i++) assertDrawn(g, a.charAt(i));
        assertEquals(a.length(), e.opened("/4a0"));

        g.use(1, 65536);
        assertArrayEquals(new int[] {16, 24, 18, 48}, new int[] {g.gw, g.gh, g.gBase, g.rec});
        assertEquals(16, g.advance('好'));
        assertEquals(8, g.advance('7'));
        assertEquals(0, g.advance('A'));
        assertDrawn(g, '5');
        assertEquals(1, e.opened("/4b0"));
        assertEquals(0, e.opened("/4b1"));
        assertDrawn(g, '好'); // glyphs 85 on (of ASCII and 。中书好文) are in the second chunk
        assertEquals(1, e.opened("/4b1"));
    }

    @Test
    public void fetchesWhatAPageAsksForOneChunkAtATime() throws IOException {
        Entries e = golden();
        Book g = open(e);
        g.use(1, 65536);
        String page = "好中书。0123456789 ~";
        g.want(page);
        g.want("AZ，𠀀");
        g.fetch();
        assertEquals(1, e.opened("/4b0"));
        assertEquals(1, e.opened("/4b1"));
        for (int i = 0; i < page.length(); i++) assertDrawn(g, page.charAt(i));
        g.fetch();
        assertEquals("everything was cached", 1, e.opened("/4b0"));
        assertEquals(1, e.opened("/4b1"));
    }

    @Test
    public void aSmallCacheReusesTheOldestCells() throws IOException {
        Entries e = golden();
        Book g = open(e);
        g.use(1, 2 * 48 + 47); // two cells
        assertEquals(96, g.cells.length);
        assertDrawn(g, '中');
        assertDrawn(g, '书');
        assertDrawn(g, '好');
        assertDrawn(g, '书');
        assertEquals(3, e.opened("/4b1"));
        assertDrawn(g, '中');
        assertEquals(4, e.opened("/4b1"));
        // More asked at once than the cache holds: each still comes out right when drawn.
        g.want("0123456789");
        g.fetch();
        for (int i = 0; i < 10; i++) assertDrawn(g, (char) ('0' + i));
    }

    @Test
    public void aVolumeWithoutItsOwnFont() throws IOException {
        assertNull(open(new Entries()));
    }

    /** An index as the maker writes it: one size of cells w x h, n characters from U+4E00 on. */
    static byte[] index(int version, int n, int sizes, int w, int h, int base, int per) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        d.writeByte(version);
        d.writeUTF("notice");
        d.writeShort(n);
        for (int i = 0; i < n; i++) {
            if (i == 0) { // written whole, then each the next
                d.writeByte(0);
                d.writeChar(0x4E00);
            } else {
                d.writeByte(1);
            }
        }
        d.writeByte(sizes);
        for (int k = 0; k < sizes; k++) {
            d.write(new byte[] {12, (byte) w, (byte) h, (byte) base});
            d.writeShort(per);
            for (int i = 0; i < n; i++) d.writeByte(12);
        }
        return b.toByteArray();
    }

    /** An index of two characters, written as `chars` says, and one good size. */
    static byte[] withChars(byte[] chars) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        d.writeByte(1);
        d.writeUTF("");
        d.writeShort(2);
        d.write(chars);
        d.write(new byte[] {1, 12, 12, 12, 10, 0, 100, 12, 12});
        return b.toByteArray();
    }

    static void assertDamaged(String why, Entries e) {
        try {
            Book g = open(e);
            for (int s = 0; s < g.sizes; s++) {
                g.use(s, 4096);
                for (char c = 0x4E00; c < 0x4E10; c++) g.cell(c);
            }
            fail(why + ": read as sound");
        } catch (IOException x) {
            assertEquals(why, Book.BAD_FONT, x.getMessage());
        }
    }

    @Test
    public void saysDamagedForEveryWayAnEntryCanBeWrong() throws IOException {
        Object[][] indexes = {
            {"another version", index(2, 4, 1, 12, 12, 10, 100)},
            {"no characters", index(1, 0, 1, 12, 12, 10, 100)},
            {"more characters than a phone holds", index(1, Book.MAX_GLYPHS + 1, 1, 12, 12, 10, 100)},
            {"no sizes", index(1, 4, 0, 12, 12, 10, 100)},
            {"too many sizes", index(1, 4, 9, 12, 12, 10, 100)},
            {"an empty cell", index(1, 4, 1, 0, 12, 10, 100)},
            {"an empty cell", index(1, 4, 1, 12, 0, 0, 100)},
            {"a cell larger than a chunk", index(1, 4, 1, 255, 255, 10, 1)},
            {"a baseline below the cell", index(1, 4, 1, 12, 12, 13, 100)},
            {"no glyphs in a chunk", index(1, 4, 1, 12, 12, 10, 0)},
            {"chunks larger than a phone reads at once", index(1, 4, 1, 12, 12, 10, 228)},
        };
        for (int i = 0; i < indexes.length; i++) {
            Entries e = new Entries();
            e.bytes.put("/4", (byte[]) indexes[i][1]);
            e.bytes.put("/4a0", new byte[4096]);
            assertDamaged((String) indexes[i][0], e);
        }

        Entries e = new Entries();
        byte[][] chars = {
            {0, 0x4E, 0, 0, 0x4E, 0}, // a character twice
            {0, 0x4E, 1, 0, 0x4E, 0}, // out of order
            {0, (byte) 0xFF, (byte) 0xFF, 1}, // beyond U+FFFF
            {0, 0, 0, 1}, // U+0000
        };
        for (int i = 0; i < chars.length; i++) {
            e.bytes.put("/4", withChars(chars[i]));
            assertDamaged("characters " + i, e);
        }
        e.bytes.put("/4", withChars(new byte[] {0, 0x4E, 0, 1})); // 一 and 丁: sound
        assertEquals(1, open(e).sizes);

        byte[] notice = index(1, 4, 1, 12, 12, 10, 100);
        notice[3] = (byte) 0xFF; // not modified UTF-8
        e.bytes.put("/4", notice);
        assertDamaged("a notice that is not text", e);

        byte[] good = index(1, 16, 1, 12, 12, 10, 10); // 18 bytes a cell, chunks of ten cells
        e.bytes.put("/4", good);
        assertDamaged("no chunks", e);
        e.bytes.put("/4a0", new byte[180]);
        e.bytes.put("/4a1", new byte[6 * 18 - 1]);
        assertDamaged("the last chunk cut short", e);
        e.bytes.put("/4a1", new byte[6 * 18]);
        Book g = open(e);
        g.use(0, 4096);
        for (char c = 0x4E00; c < 0x4E10; c++) assertTrue(g.cell(c) >= 0);

        for (int n = 0; n < good.length; n++) {
            byte[] cut = new byte[n];
            System.arraycopy(good, 0, cut, 0, n);
            e.bytes.put("/4", cut);
            assertDamaged("cut short at " + n, e);
        }
    }

    /** Any bytes in the index or a chunk: the font reads, or it says it is damaged, and nothing else happens. */
    @Test
    public void survivesAnyBytes() throws IOException {
        Entries gold = golden();
        Random r = new Random(26);
        for (int round = 0; round < 3000; round++) {
            Entries e = new Entries();
            e.bytes.putAll(gold.bytes);
            String name = round % 3 == 0 ? "/4b1" : "/4";
            byte[] b = e.bytes.get(name).clone();
            int changes = 1 + r.nextInt(4);
            for (int k = 0; k < changes; k++) b[r.nextInt(b.length)] = (byte) r.nextInt(256);
            if (r.nextInt(4) == 0) {
                byte[] cut = new byte[r.nextInt(b.length)];
                System.arraycopy(b, 0, cut, 0, cut.length);
                b = cut;
            }
            e.bytes.put(name, b);
            try {
                Book g = open(e);
                for (int s = 0; s < g.sizes; s++) {
                    g.use(s, r.nextInt(3000));
                    g.want("中文书。好0123456789~");
                    g.fetch();
                    for (char c = ' '; c < 0x7F; c++) {
                        int o = g.cell(c);
                        assertTrue(o == -1 || o >= 0 && o + g.rec <= g.cells.length);
                    }
                }
            } catch (IOException x) {
                assertEquals(Book.BAD_FONT, x.getMessage());
            }
        }
    }
}
