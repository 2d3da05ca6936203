import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.Arrays;
import org.junit.Test;

public class SavedTest {
    static final int KEY = 0x5EED;

    @Test
    public void roundTrips() {
        Saved s = new Saved();
        s.pos = 123456;
        s.font = 2;
        s.night = true;
        s.add(900, "第二回");
        s.add(50, "第一回悟彻菩提真妙理"); // longer than a note: cut
        Saved r = Saved.decode(s.encode(KEY), KEY);
        assertEquals(123456, r.pos);
        assertEquals(2, r.font);
        assertTrue(r.night);
        assertEquals(2, r.marks);
        assertArrayEquals(new int[] {50, 900}, Arrays.copyOf(r.at, 2));
        assertArrayEquals(new String[] {"第一回悟彻菩提真", "第二回"}, Arrays.copyOf(r.note, 2));
        assertArrayEquals(s.encode(KEY), r.encode(KEY));
    }

    @Test
    public void keepsAtMostSixteenBookmarksAndStaysSmall() {
        Saved s = new Saved();
        for (int i = 0; i < 20; i++) s.add(1000 * (i + 1), "天地玄黄宇宙洪荒日月");
        assertEquals(Saved.MAX_MARKS, s.marks);
        assertEquals(5000, s.at[0]); // the first ones gave way
        s.remove(0);
        s.remove(99);
        assertEquals(15, s.marks);
        assertEquals(6000, s.at[0]);
        s.add(1, "x");
        assertTrue(s.encode(KEY).length < 512);
    }

    @Test
    public void ignoresRecordsItDoesNotKnow() {
        byte[] good = new Saved().encode(KEY);
        byte[][] bad = {
            null,
            {},
            Arrays.copyOf(good, good.length - 1),
            with(good, 0, 'Z'), // not ours
            with(good, 2, 2), // a later version
            with(good, 6, 0x5E), // another volume's key
            with(good, 11, 3), // no such font
            with(good, 7, 0x80), // negative position
            with(good, 13, Saved.MAX_MARKS + 1),
        };
        for (byte[] b : bad) assertNull(Arrays.toString(b), Saved.decode(b, KEY));
    }

    private static byte[] with(byte[] b, int at, int value) {
        byte[] c = b.clone();
        c[at] = (byte) value;
        return c;
    }
}
