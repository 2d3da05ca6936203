import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.Test;

public class BookTest {
    /** Narrow characters are 1 wide, CJK and other wide ones 2; counts what it was asked. */
    static final class FakeHost implements Host {
        final byte[] part;
        byte[] list; // the chapter list, when the volume has one
        int opens, listOpens, measured;
        boolean knowsLength = true;

        FakeHost(byte[] part) {
            this.part = part;
        }

        public int charWidth(char c) {
            measured++;
            return c >= 0x2E80 ? 2 : 1;
        }

        public InputStream open(String name) {
            if (name.equals("/2")) {
                if (list == null) return null;
                listOpens++;
                return new ByteArrayInputStream(list) {
                    @Override
                    public synchronized int read(byte[] b, int off, int len) {
                        return super.read(b, off, Math.min(len, 5)); // a title arrives in pieces
                    }
                };
            }
            assertEquals("/1", name);
            if (part == null) return null;
            opens++;
            return new ByteArrayInputStream(part) {
                @Override
                public synchronized long skip(long n) {
                    throw new AssertionError("the reader must not rely on skip");
                }

                @Override
                public synchronized int available() {
                    return knowsLength ? super.available() : 0;
                }

                @Override
                public synchronized int read(byte[] b, int off, int len) {
                    return super.read(b, off, Math.min(len, 77)); // short reads, odd counts
                }
            };
        }
    }

    /** The part text as the tool writes it: FF FE, UTF-16LE units, CR LF. */
    static byte[] part(String text) {
        String t = text + "\r\n";
        byte[] b = new byte[2 + 2 * t.length()];
        b[0] = (byte) 0xFF;
        b[1] = (byte) 0xFE;
        for (int i = 0; i < t.length(); i++) {
            b[2 + 2 * i] = (byte) t.charAt(i);
            b[3 + 2 * i] = (byte) (t.charAt(i) >> 8);
        }
        return b;
    }

    static byte[] descriptor(String... fields) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        for (String f : fields) d.writeUTF(f);
        return b.toByteArray();
    }

    static Book open(String text, int width, int rows) throws IOException {
        Book b = new Book(new FakeHost(part(text)));
        b.open();
        b.frame(width, rows);
        b.show(0);
        return b;
    }

    static List<String> page(Book b) {
        return Arrays.asList(Arrays.copyOf(b.lines, b.count));
    }

    /** A book of many paragraphs of mixed Chinese and Latin text, some longer than a page. */
    static String novel(int paragraphs) {
        StringBuilder s = new StringBuilder();
        String han = "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏";
        for (int p = 0; p < paragraphs; p++) {
            s.append("\u3000\u3000");
            int len = 5 + (p * 37) % 160;
            for (int i = 0; i < len; i++) {
                s.append(han.charAt((p + i) % han.length()));
                if (i % 23 == 7) s.append("，word").append(i).append(" and more ");
            }
            s.append(p % 3 == 0 ? "\r\n" : p % 3 == 1 ? "\n" : "\r");
        }
        return s.toString();
    }

    /** Line starts of the whole text laid out from its start, one line per page. */
    static List<Integer> lineStarts(String text, int width) throws IOException {
        Book b = open(text, width, 1);
        List<Integer> starts = new ArrayList<>();
        do starts.add(b.start); while (b.next());
        return starts;
    }

    @Test
    public void readsTheDescriptorAndRejectsDamagedOnes() throws IOException {
        Book b = new Book(new FakeHost(null));
        b.describe(new ByteArrayInputStream(descriptor("0", "书名：西游记_part_2", "1", "1,1234,西游记_part_2", "",
                "书名：西游记_part_2", "作者：吴承恩", "制作：匿名", "====^-^====")));
        assertEquals("西游记_part_2", b.title);
        assertEquals("吴承恩", b.author);
        assertEquals("匿名", b.maker);
        assertEquals("1,1234,西游记_part_2", b.info);

        byte[] good = descriptor("0", "书名：x", "1", "1,1,x", "", "书名：x", "作者：y", "制作：z", "====^-^====");
        byte[][] damaged = {
            Arrays.copyOf(good, good.length - 1), // cut inside the end mark
            descriptor("0", "书名：x", "1", "1,1,x", "", "书名：x", "作者：y", "制作：z", "===="),
            {0, 5, (byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80, 0x41}, // 4-byte UTF-8
            {},
        };
        for (byte[] d : damaged) {
            try {
                new Book(new FakeHost(null)).describe(new ByteArrayInputStream(d));
                fail("accepted " + Arrays.toString(d));
            } catch (IOException e) {
                assertEquals(Book.BAD_INFO, e.getMessage());
            }
        }
        try {
            b.describe(null);
            fail();
        } catch (IOException e) {
            assertEquals(Book.NO_INFO, e.getMessage());
        }
    }

    @Test
    public void refusesMissingDamagedOrEmptyText() {
        Object[][] cases = {
            {null, Book.NO_TEXT},
            {new byte[] {}, Book.BAD_TEXT},
            {new byte[] {(byte) 0xFE, (byte) 0xFF, 0, 0x41}, Book.BAD_TEXT}, // big-endian mark
            {new byte[] {0x41, 0, 0x42, 0}, Book.BAD_TEXT},
            {new byte[] {(byte) 0xFF, (byte) 0xFE}, Book.EMPTY},
            {part(""), Book.EMPTY},
            {part("\r\n\n"), Book.EMPTY},
        };
        for (Object[] c : cases) {
            try {
                new Book(new FakeHost((byte[]) c[0])).open();
                fail("opened " + Arrays.toString((byte[]) c[0]));
            } catch (IOException e) {
                assertEquals(c[1], e.getMessage());
            }
        }
    }

    @Test
    public void breaksLines() throws IOException {
        Object[][] cases = { // text, width, lines of the first page
            {"一二三四五", 6, new String[] {"一二三", "四五"}},
            {"ab cd ef", 5, new String[] {"ab cd", "ef"}},
            {"ab  cd", 2, new String[] {"ab", "cd"}},
            {"abcdefgh", 3, new String[] {"abc", "def", "gh"}},
            {"hello world", 8, new String[] {"hello ", "world"}},
            {"ab中文cd", 4, new String[] {"ab中", "文cd"}},
            {"中ab", 3, new String[] {"中", "ab"}}, // the word moves whole
            {"a\r\nb\nc\rd", 9, new String[] {"a", "b", "c", "d"}},
            {"\n\nx", 9, new String[] {"x"}}, // a page never begins with a blank line
            {"\u3000 \r\n\u3000\nx", 9, new String[] {"x"}},
            {"a\r\rb", 9, new String[] {"a", "", "b"}},
            {"中", 1, new String[] {"中"}}, // a glyph wider than the line still shows
            {"\u3000\u3000天地玄黄", 8, new String[] {"\u3000\u3000天地", "玄黄"}},
            // A closing mark never begins a line: the character before it moves down too.
            {"一二三四。", 8, new String[] {"一二三", "四。"}},
            {"一二三四。」五", 8, new String[] {"一二三", "四。」五"}},
            {"一二三，", 6, new String[] {"一二", "三，"}},
            {"ab, cd.", 3, new String[] {"ab,", "cd."}},
            // An opening mark never ends one.
            {"一二三（四）", 8, new String[] {"一二三", "（四）"}},
            {"一二“三”", 6, new String[] {"一二", "“三”"}},
            // A run of marks longer than the look-back is cut where the line ends.
            {"一。。。。。。", 4, new String[] {"一。", "。。", "。。", "。"}},
            // A word longer than a line is cut at once; a shorter one moves down whole.
            {"中abcdefgh", 6, new String[] {"中abcd", "efgh"}},
            {"中abcd，", 6, new String[] {"中", "abcd，"}},
            {"1400000字", 5, new String[] {"14000", "00字"}},
        };
        for (Object[] c : cases) {
            Book b = open((String) c[0], (Integer) c[1], 10);
            assertEquals("text " + c[0], Arrays.asList((String[]) c[2]), page(b));
        }
    }

    @Test
    public void pagesCoverTheTextAndTurnBackExactly() throws IOException {
        String text = novel(400); // several windows long
        assertTrue(text.length() > 4 * Book.CAP);
        FakeHost host = new FakeHost(part(text));
        Book b = new Book(host);
        b.open();
        assertEquals(text.length() + 2, b.total);
        b.frame(20, 7);
        b.show(0);
        List<Integer> starts = new ArrayList<>();
        StringBuilder shown = new StringBuilder();
        do {
            assertTrue(b.count > 0);
            starts.add(b.start);
            for (String l : page(b)) shown.append(l);
        } while (b.next());
        assertTrue("only the blank line at the end follows", b.last);
        assertEquals(b.total - 2, b.end);
        assertEquals(100, b.percent());
        assertEquals("reading forward never reopens", 1, host.opens);
        // Every character shows once, in order; only line breaks and spaces at a wrap are not drawn.
        assertEquals(text.replaceAll("[\r\n ]", ""), shown.toString().replace(" ", ""));

        // Turning back runs through the same pages in reverse; history covers the last few only.
        for (int i = starts.size() - 1; i > 0; i--) {
            assertTrue(b.prev());
            assertEquals("page " + i, (int) starts.get(i - 1), b.start);
            if (i > 1) {
                assertTrue(b.next());
                assertEquals((int) starts.get(i), b.start);
                assertTrue(b.prev());
            }
        }
        assertFalse(b.prev());
        assertEquals(0, b.start);
    }

    @Test
    public void turningBackFromAnywhereEndsAtThatPositionAndFollowsTheLines() throws IOException {
        String text = novel(120);
        List<Integer> lines = lineStarts(text, 17);
        for (int k = 3; k < lines.size(); k += 41) {
            int p = lines.get(k);
            Book b = new Book(new FakeHost(part(text)));
            b.open();
            b.frame(17, 5);
            b.go(p); // no history: as after opening at a saved position
            assertEquals(p, b.start);
            assertTrue(b.prev());
            assertEquals(lines.get(k - Math.min(k, 5)), Integer.valueOf(b.start));
            assertEquals(p, b.end);
            assertTrue(b.next());
            assertEquals(p, b.start);
        }
    }

    @Test
    public void jumpsLandOnLineStarts() throws IOException {
        String text = novel(150);
        List<Integer> lines = lineStarts(text, 13);
        Book b = open(text, 13, 6);
        for (int pct = 0; pct < 100; pct += 7) {
            b.jump(pct);
            assertTrue("at " + pct + "%: " + b.start, lines.contains(b.start));
            long target = (long) b.total * pct / 100;
            assertTrue(b.start <= target && target - b.start < 40);
            assertTrue(b.percent() >= pct);
        }
        b.jump(100);
        assertEquals("the text ends in a blank line", b.total - 2, b.end);
        assertEquals(6, b.count);
        assertEquals(100, b.percent());
        assertFalse(b.next());
        b.jump(0);
        assertEquals(0, b.start);
        assertFalse(b.prev());
    }

    @Test
    public void findsTheLengthWhenTheRuntimeDoesNotTell() throws IOException {
        String text = novel(60);
        FakeHost host = new FakeHost(part(text));
        host.knowsLength = false;
        Book b = new Book(host);
        b.open();
        assertEquals(text.length() + 2, b.total);
        b.frame(30, 4);
        b.jump(100);
        assertEquals(b.total - 2, b.end);
        assertEquals(4, b.count);
    }

    @Test
    public void measuresEachAsciiCharacterOnceAndTheCjkBlockOnce() throws IOException {
        FakeHost host = new FakeHost(part("天地玄黄，宇宙洪荒。abcabc 天地\n日月盈昃，辰宿列张。"));
        Book b = new Book(host);
        b.open();
        b.frame(7, 20);
        b.show(0);
        // a b c, space, one for the CJK block, and the two full-width marks
        assertEquals(7, host.measured);
        b.next();
        b.show(0);
        assertEquals(7, host.measured);
        b.frame(9, 20); // a new font forgets the widths
        b.show(0);
        assertEquals(14, host.measured);
    }

    /** Paragraphs parted by one to three blank lines, some of blanks only, and a few blank lines at the end. */
    static String spaced(int paragraphs) {
        StringBuilder s = new StringBuilder();
        for (int p = 0; p < paragraphs; p++) {
            s.append("\u3000\u3000");
            for (int i = 0; i < 3 + (p * 29) % 50; i++) s.append((char) ('一' + (p + i) % 40));
            s.append("\r\n");
            for (int k = 0; k <= p % 3; k++) s.append(k == 1 ? "\u3000 \r\n" : "\r\n");
        }
        return s.append("\r\n\r\n").toString();
    }

    static boolean blank(String line) {
        return line.replace('\u3000', ' ').trim().isEmpty();
    }

    @Test
    public void noPageBeginsWithABlankLineAndTheLastPageIsFull() throws IOException {
        String text = spaced(90);
        for (int rows : new int[] {1, 3, 7}) {
            Book b = open(text, 11, rows);
            List<Integer> starts = new ArrayList<>();
            do {
                assertFalse("page at " + b.start, blank(b.lines[0]));
                starts.add(b.start);
            } while (b.next());
            assertTrue(b.last);
            assertEquals(100, b.percent());
            // Back through remembered pages exactly, then on from laid out ones: still never a blank top,
            // each page ends where the one after it begins (blank lines between), and next returns.
            for (int i = starts.size() - 1; i > 0; i--) {
                int at = b.start;
                assertTrue(b.prev());
                assertFalse(blank(b.lines[0]));
                if (starts.size() - i <= 64) assertEquals((int) starts.get(i - 1), b.start);
                assertTrue(b.start < at);
                assertTrue(text.substring(b.end - 2, at - 2).trim().replace("\u3000", "").isEmpty());
            }
            assertFalse(b.prev());
            assertEquals((int) starts.get(0), b.start);

            // The end, reached by a jump or from a position among the final blank lines, is a full page.
            b.jump(100);
            assertEquals(rows, b.count);
            assertFalse(blank(b.lines[0]));
            assertTrue(b.last);
            assertFalse(b.next());
            b.go(b.total - 1);
            assertEquals(rows, b.count);
            assertTrue(b.last);
        }
    }

    @Test
    public void movesByTenths() throws IOException {
        String text = novel(150);
        List<Integer> lines = lineStarts(text, 13);
        Book b = open(text, 13, 6);
        int tenth = b.total / 10;
        b.tenth(1);
        assertTrue(lines.contains(b.start));
        assertTrue(b.start <= tenth && tenth - b.start < 40);
        b.tenth(1);
        int two = b.start;
        assertTrue(two <= 2 * tenth && two > tenth);
        b.tenth(-1);
        assertTrue(b.start < two && two - b.start <= tenth + 40);
        b.tenth(-1);
        assertEquals(0, b.start);
        b.tenth(-1);
        assertEquals(0, b.start);
        for (int i = 0; i < 12; i++) b.tenth(1);
        assertTrue(b.last);
        assertEquals(6, b.count);
        int end = b.start;
        b.jump(100);
        assertEquals("from the last tenth forward is the last page", end, b.start);
    }

    @Test
    public void namesTheVolumeAsAReaderWould() {
        String[][] cases = {
            {"红楼梦_part_1", "红楼梦 1"}, {"三字经", "三字经"}, {"a_b_part_12", "a_b 12"}, {"_part_3", " 3"},
        };
        for (String[] c : cases) {
            Book b = new Book(new FakeHost(null));
            b.title = c[0];
            assertEquals(c[1], b.name());
        }
    }

    @Test
    public void countsLettersWithoutBreaksOrBlanks() throws IOException {
        FakeHost host = new FakeHost(part("\u3000\u3000天地，玄黄。\r\nab c\r\n\r\n\t𠀀"));
        Book b = new Book(host);
        b.open();
        assertEquals(6 + 3 + 2, b.letters()); // the character beyond U+FFFF counts as its two halves
        b.frame(40, 2);
        b.show(0);
        assertEquals(b.letters(), 11);
        assertEquals("counted once", 2, host.opens);
    }

    @Test
    public void bookmarkExcerptSkipsIndentation() throws IOException {
        Book b = open("\u3000\u3000第一回 灵根育孕源流出", 40, 3);
        assertEquals("第一回灵根育孕源", b.excerpt(8));
    }
}
