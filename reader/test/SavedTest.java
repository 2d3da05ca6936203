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

    @Test
    public void roundTrips() {
        Saved s = new Saved();
        s.pos = 123456;
        s.font = 2;
        s.scheme = 2;
        s.pace = 37;
        s.spacing = 2;
        s.margins = 0;
        s.counts = 1;
        s.add(900, "第二回");
        s.name[0] = "猴王出世";
        s.add(50, "第一回悟彻菩提真妙理天地玄黄"); // longer than a note: cut
        Saved r = Saved.decode(s.encode(KEY), KEY);
        assertEquals(2, r.spacing);
        assertEquals(0, r.margins);
        assertEquals(1, r.counts);
        assertArrayEquals(new String[] {"", "猴王出世"}, Arrays.copyOf(r.name, 2));
        assertEquals(123456, r.pos);
        assertEquals(2, r.font);
        assertEquals(2, r.scheme);
        assertEquals(37, r.pace);
        assertEquals(2, r.marks);
        assertArrayEquals(new int[] {50, 900}, Arrays.copyOf(r.at, 2));
        assertArrayEquals(new String[] {"第一回悟彻菩提真妙理天地", "第二回"}, Arrays.copyOf(r.note, 2));
        assertArrayEquals(s.encode(KEY), r.encode(KEY));
    }

    @Test
    public void aFullListRefusesTheNextBookmarkAndDropsNothing() {
        Saved s = new Saved();
        for (int i = 0; i < Saved.MAX_MARKS; i++) assertTrue(s.add(1000 * (i + 1), "天地玄黄宇宙洪荒日月盈昃辰宿"));
        assertFalse(s.add(1, "x"));
        assertEquals(Saved.MAX_MARKS, s.marks);
        assertEquals(1000, s.at[0]);
        assertEquals(1000 * Saved.MAX_MARKS, s.at[Saved.MAX_MARKS - 1]);
        // Within what every phone keeps: MIDP 1.0 promises 8 KB for all of a MIDlet's records.
        assertTrue(s.encode(KEY).length < 4096);
        s.remove(0);
        s.remove(99);
        assertEquals(Saved.MAX_MARKS - 1, s.marks);
        assertEquals(2000, s.at[0]);
        assertTrue(s.add(1, "x"));
        assertEquals(1, s.at[0]);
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
        Saved r = Saved.decode(first(4321, 0, true, new int[] {7, 99}, new String[] {"甲", "乙"}), KEY);
        assertEquals(4321, r.pos);
        assertEquals(0, r.font);
        assertEquals("night", 1, r.scheme);
        assertEquals(15, r.pace);
        assertEquals(1, r.spacing);
        assertEquals(1, r.margins);
        assertEquals(0, r.counts);
        assertArrayEquals(new int[] {7, 99}, Arrays.copyOf(r.at, r.marks));
        assertArrayEquals(new String[] {"", ""}, Arrays.copyOf(r.name, r.marks));
        assertEquals(0, Saved.decode(first(1, 1, false, new int[0], new String[0]), KEY).scheme);
        int[] many = new int[17];
        String[] notes = new String[17];
        Arrays.fill(notes, "x");
        assertNull("version 1 never held 17", Saved.decode(first(1, 1, false, many, notes), KEY));
    }

    @Test
    public void ignoresRecordsItDoesNotKnow() {
        byte[] good = new Saved().encode(KEY);
        byte[][] bad = {
            null,
            {},
            Arrays.copyOf(good, good.length - 1),
            with(good, 0, 'Z'), // not ours
            with(good, 2, Saved.VERSION + 1), // a later version
            with(good, 6, 0x5E), // another volume's key
            with(good, 11, 3), // no such font
            with(good, 12, 3), // no such scheme
            with(good, 13, Saved.FASTEST - 1), // pages faster than the gauge goes
            with(good, 13, Saved.SLOWEST + 1),
            with(good, 7, 0x80), // negative position
            with(good, 14, 3), // no such spacing
            with(good, 15, 3), // no such margins
            with(good, 16, 2), // nothing else the status line counts
            with(good, 17, Saved.MAX_MARKS + 1),
        };
        for (byte[] b : bad) assertNull(Arrays.toString(b), Saved.decode(b, KEY));
    }

    private static byte[] with(byte[] b, int at, int value) {
        byte[] c = b.clone();
        c[at] = (byte) value;
        return c;
    }
}
