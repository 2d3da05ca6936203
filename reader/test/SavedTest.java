import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Arrays;
import org.junit.Test;

public class SavedTest {
    static final int KEY = 0x5EED;

    /** What a book restores from record r, or null when it takes nothing from it. */
    static Book decode(byte[] r, int key) {
        Book b = new Book(null);
        return b.restore(r, key) ? b : null;
    }

    @Test
    public void roundTrips() {
        Book s = new Book(null);
        s.savedPos = 123456;
        s.savedFont = 2;
        s.savedScheme = 2;
        s.pace = 37;
        s.savedSpacing = 2;
        s.savedMargins = 0;
        s.savedCounts = 1;
        s.addMark(900, "第二回");
        s.markName[0] = "猴王出世";
        s.addMark(50, "第一回悟彻菩提真妙理天地玄黄"); // longer than a note: cut
        Book r = decode(s.record(KEY), KEY);
        assertEquals(2, r.savedSpacing);
        assertEquals(0, r.savedMargins);
        assertEquals(1, r.savedCounts);
        assertArrayEquals(new String[] {"", "猴王出世"}, Arrays.copyOf(r.markName, 2));
        assertEquals(123456, r.savedPos);
        assertEquals(2, r.savedFont);
        assertEquals(2, r.savedScheme);
        assertEquals(37, r.pace);
        assertEquals(2, r.marks);
        assertArrayEquals(new int[] {50, 900}, Arrays.copyOf(r.markAt, 2));
        assertArrayEquals(new String[] {"第一回悟彻菩提真妙理天地", "第二回"}, Arrays.copyOf(r.markNote, 2));
        assertArrayEquals(s.record(KEY), r.record(KEY));
    }

    @Test
    public void aFullListRefusesTheNextBookmarkAndDropsNothing() {
        Book s = new Book(null);
        for (int i = 0; i < Book.MAX_MARKS; i++) assertTrue(s.addMark(1000 * (i + 1), "天地玄黄宇宙洪荒日月盈昃辰宿"));
        assertFalse(s.addMark(1, "x"));
        assertEquals(Book.MAX_MARKS, s.marks);
        assertEquals(1000, s.markAt[0]);
        assertEquals(1000 * Book.MAX_MARKS, s.markAt[Book.MAX_MARKS - 1]);
        // Within what every phone keeps: MIDP 1.0 promises 8 KB for all of a MIDlet's records.
        assertTrue(s.record(KEY).length < 4096);
        s.removeMark(0);
        s.removeMark(99);
        assertEquals(Book.MAX_MARKS - 1, s.marks);
        assertEquals(2000, s.markAt[0]);
        assertTrue(s.addMark(1, "x"));
        assertEquals(1, s.markAt[0]);
    }

    /** A record as the previous version wrote it: night on or off, at most 16 bookmarks. */
    static byte[] first(int pos, int font, boolean night, int[] at, String[] notes) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        d.writeByte('S');
        d.writeByte('X');
        d.writeByte(1);
        d.writeInt(KEY);
        d.writeInt(pos);
        d.writeByte(font);
        d.writeBoolean(night);
        d.writeByte(at.length);
        for (int i = 0; i < at.length; i++) {
            d.writeInt(at[i]);
            d.writeUTF(notes[i]);
        }
        return b.toByteArray();
    }

    @Test
    public void readsWhatThePreviousVersionSaved() throws IOException {
        Book r = decode(first(4321, 0, true, new int[] {7, 99}, new String[] {"甲", "乙"}), KEY);
        assertEquals(4321, r.savedPos);
        assertEquals(0, r.savedFont);
        assertEquals("night", 1, r.savedScheme);
        assertEquals(15, r.pace);
        assertEquals(1, r.savedSpacing);
        assertEquals(1, r.savedMargins);
        assertEquals(0, r.savedCounts);
        assertArrayEquals(new int[] {7, 99}, Arrays.copyOf(r.markAt, r.marks));
        assertArrayEquals(new String[] {"", ""}, Arrays.copyOf(r.markName, r.marks));
        assertEquals(0, decode(first(1, 1, false, new int[0], new String[0]), KEY).savedScheme);
        int[] many = new int[17];
        String[] notes = new String[17];
        Arrays.fill(notes, "x");
        assertNull("version 1 never held 17", decode(first(1, 1, false, many, notes), KEY));
    }

    @Test
    public void ignoresRecordsItDoesNotKnow() {
        byte[] good = new Book(null).record(KEY);
        byte[][] bad = {
            null,
            {},
            Arrays.copyOf(good, good.length - 1),
            with(good, 0, 'Z'), // not ours
            with(good, 2, Book.VERSION + 1), // a later version
            with(good, 6, 0x5E), // another volume's key
            with(good, 11, 3 + Book.MAX_SIZES), // no such font: the phone's three, then the volume's own sizes
            with(good, 12, 3), // no such scheme
            with(good, 13, Book.FASTEST - 1), // pages faster than the gauge goes
            with(good, 13, Book.SLOWEST + 1),
            with(good, 7, 0x80), // negative position
            with(good, 14, 3), // no such spacing
            with(good, 15, 3), // no such margins
            with(good, 16, 2), // nothing else the status line counts
            with(good, 17, Book.MAX_MARKS + 1),
        };
        for (byte[] b : bad) assertNull(Arrays.toString(b), decode(b, KEY));
        // The reader tries its records on one book, newest first: one refused, even halfway, leaves nothing behind.
        Book s = new Book(null);
        s.savedPos = 77;
        s.savedFont = 0;
        s.savedScheme = 1;
        s.pace = 30;
        s.savedSpacing = 2;
        s.savedMargins = 0;
        s.savedCounts = 1;
        s.addMark(5, "甲");
        byte[] other = s.record(KEY);
        for (byte[] b : bad) {
            Book r = new Book(null);
            assertTrue(r.restore(other, KEY));
            assertFalse(Arrays.toString(b), r.restore(b, KEY));
            assertArrayEquals(Arrays.toString(b), good, r.record(KEY));
        }
    }

    private static byte[] with(byte[] b, int at, int value) {
        byte[] c = b.clone();
        c[at] = (byte) value;
        return c;
    }
}
