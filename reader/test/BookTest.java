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
        byte[] next; // which volume this is, when the volume says
        int opens, listOpens, measured;
        boolean knowsLength = true;

        FakeHost(byte[] part) {
            this.part = part;
        }

        public int charWidth(char c, boolean bold) {
            measured++;
            return c >= 0x2E80 ? 2 : 1;
        }

        public InputStream open(String name) {
            if (name.equals("/3")) return next == null ? null : new ByteArrayInputStream(next);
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
        b.frame(width, rows, 0);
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
            // Full-width digits and letters keep together as words; an ASCII bracket never ends a line.
            {"一二１２３", 6, new String[] {"一二", "１２３"}},
            {"一二ＡＢ", 6, new String[] {"一二", "ＡＢ"}},
            {"一二(三四", 6, new String[] {"一二", "(三四"}},
            {"一[二三", 4, new String[] {"一", "[二", "三"}},
            // A line after a wrap does not begin with blanks.
            {"一二\u3000三", 4, new String[] {"一二", "三"}},
            {"一二  \r\n三", 4, new String[] {"一二", "三"}},
        };
        for (Object[] c : cases) {
            Book b = open((String) c[0], (Integer) c[1], 10);
            assertEquals("text " + c[0], Arrays.asList((String[]) c[2]), page(b));
        }
    }

    @Test
    public void hangsMarksAndJustifiesLines() throws IOException {
        Object[][] cases = { // text, width, pixels a mark may hang, lines, where the first line's characters go
            // The mark stands past the width rather than take 三 down with it; one before another closing mark cannot.
            {"一二三，四", 6, 2, new String[] {"一二三，", "四"}, "0 2 4 6"},
            // (Two characters on a line of three: stretched, their gap would be a whole character wide.)
            {"一二三。」四", 6, 2, new String[] {"一二", "三。」", "四"}, "0 2"},
            {"一二三，四", 6, 0, new String[] {"一二", "三，四"}, "0 2"},
            // A mark wider than the room past the width does not hang, so it is never cut; a narrow one does.
            {"一二三，四", 6, 1, new String[] {"一二", "三，四"}, "0 2"},
            {"一二三,四", 6, 1, new String[] {"一二三,", "四"}, "0 2 4 6"},
            // What a line leaves over goes between characters, the first gaps taking the odd pixels ...
            {"一二三四五六", 7, 0, new String[] {"一二三", "四五六"}, "0 3 5"},
            {"一二三四五六七八", 11, 0, new String[] {"一二三四五", "六七八"}, "0 3 5 7 9"},
            {"一二三四五六七八", 9, 0, new String[] {"一二三四", "五六七八"}, "0 3 5 7"},
            // ... never inside a word, nor after the blanks at its end; a line that ends its paragraph keeps its place.
            {"ab cd ef", 6, 0, new String[] {"ab cd ", "ef"}, "0 1 3 4 5 6"},
            {"中abc中文", 6, 0, new String[] {"中abc", "中文"}, "0 3 4 5"},
            {"一二三\r\n四", 9, 0, new String[] {"一二三", "四"}, "0 2 4"},
            {"abcdefghij", 4, 0, new String[] {"abcd", "efgh", "ij"}, "0 1 2 3"},
            // A gap would grow by more than half a CJK character: the line is set ragged, its word whole.
            {"一abcdefgh ijkl", 12, 0, new String[] {"一abcdefgh ", "ijkl"}, "0 2 3 4 5 6 7 8 9 10"},
            {"本 2.100 ）三", 12, 0, new String[] {"本 2.100 ）", "三"}, "0 3 4 5 6 7 8 9 10"}, // 1 pixel: justified
            {"本版2.100）abcdefgh", 16, 0, new String[] {"本版2.100）", "abcdefgh"}, "0 2 4 5 6 7 8 9"},
        };
        for (Object[] c : cases) {
            Book b = new Book(new FakeHost(part((String) c[0])));
            b.open();
            b.frame((Integer) c[1], 10, (Integer) c[2]);
            b.show(0);
            assertEquals("text " + c[0], Arrays.asList((String[]) c[3]), page(b));
            int[] xs = b.place(0);
            StringBuilder at = new StringBuilder();
            for (int i = 0; i < b.lines[0].length(); i++) at.append(i > 0 ? " " : "").append(xs[i]);
            assertEquals("text " + c[0], c[4], at.toString());
            assertEquals((Integer) c[2] > 0 && b.lines[0].length() == 4, (b.kind[0] & Book.HANG) != 0);
        }
    }

    @Test
    public void framesTheTextInWholeCharactersBetweenMarginsThatGrowWithTheScreen() throws IOException {
        int[][] cases = { // screen width, margins (narrow, medium, wide), left margin, text width (CJK 2 wide)
            {240, 1, 9, 222}, {241, 1, 9, 222}, {240, 0, 4, 232}, {240, 2, 16, 208}, {480, 2, 33, 414},
            // At least 4 pixels; a screen too narrow for one character still gets a line.
            {100, 0, 4, 92}, {11, 1, 4, 2}, {9, 1, 4, 1}, {5, 1, 0, 5},
        };
        for (int[] c : cases) {
            Book b = new Book(new FakeHost(part("一二三，四五六七八九十，")));
            b.open();
            b.fit(c[0], 3, c[1]);
            assertEquals("screen " + c[0], c[2], b.margin);
            assertEquals("screen " + c[0], c[3], b.width);
            int right = c[0] - b.width - b.margin;
            assertTrue(right == b.margin || right == b.margin + 1);
            // Nothing is drawn past the screen: a hanging mark ends inside the right margin.
            b.show(0);
            for (int l = 0; l < b.count; l++) {
                int[] xs = b.place(l);
                int last = b.lines[l].length() - 1;
                if (last >= 0) assertTrue("screen " + c[0], b.margin + xs[last] + 2 <= Math.max(c[0], 2));
            }
        }
    }

    static byte[] volume(int number, int count, String next) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        d.writeShort(number);
        d.writeShort(count);
        d.writeUTF(next);
        return b.toByteArray();
    }

    static Book volume(String text, byte[] next, int width, int rows) throws IOException {
        FakeHost host = new FakeHost(part(text));
        host.next = next;
        Book b = new Book(host);
        b.title = "红楼梦_part_1";
        b.readVolumeEntry(host.open("/3"));
        b.open();
        b.frame(width, rows, 0);
        b.show(0);
        return b;
    }

    @Test
    public void theLastPageSaysWhatComesNext() throws IOException {
        String text = novel(30);
        Object[][] cases = { // entry 3, the closing line
            {volume(1, 6, "hlm_part_2.jar"), "本卷完·下一卷：红楼梦2（hlm_part_2.jar）"},
            {volume(2, 3, ""), "本卷完"},
            {volume(6, 6, ""), "全书完"},
            {volume(1, 1, ""), "全书完"},
            {null, null},
        };
        for (Object[] c : cases) {
            Book b = volume(text, (byte[]) c[0], 13, 6);
            List<String> shown = new ArrayList<>();
            while (b.next()) shown.add(b.start + " " + page(b));
            StringBuilder closing = new StringBuilder();
            for (int i = 0; i < b.count; i++) {
                if ((b.kind[i] & Book.TAIL) != 0) closing.append(b.lines[i]);
                else assertEquals("the closing line comes last", 0, closing.length());
            }
            assertEquals(c[1] == null ? "" : c[1], closing.toString().replace(" ", ""));
            assertTrue(b.last);
            if (c[1] != null) assertEquals(1000, b.permille(b.from[b.count - 1]));
            // The last page from a jump ends with the closing line too, and turning on from the page before it
            // comes back to it.
            String at = page(b).toString();
            b.jump(1000);
            assertTrue(b.last);
            assertTrue(at.endsWith(c[1] == null ? "]" : page(b).get(b.count - 1) + "]"));
            int end = b.start;
            assertTrue(b.prev());
            assertTrue(b.next());
            assertEquals(end, b.start);
        }
        Book b = volume(text, volume(2, 6, "hlm_part_3.jar"), 13, 6);
        assertEquals(2, b.volume);
        assertEquals(6, b.volumes);
        assertEquals("hlm_part_3.jar", b.nextFile);
        // The closing line is laid out like any line: centred, in whole words.
        b = volume("一二三", volume(1, 1, ""), 13, 6);
        assertEquals(Arrays.asList("一二三", "", "全书完"), page(b));
        assertEquals(Book.TAIL | Book.END, b.kind[2]);
        assertEquals((13 - 6) / 2, b.place(2)[0]);
        assertEquals("only the text counts as read", 1000, b.permille(b.total));
    }

    @Test
    public void aLaterVolumesFirstPageSaysWhichItGoesOnFrom() throws IOException {
        String text = novel(30);
        Book b = volume(text, volume(3, 6, "hlm_part_4.jar"), 13, 6);
        assertEquals(Arrays.asList("接第 2 卷", ""), page(b).subList(0, 2));
        assertEquals(Book.LEAD | Book.END, b.kind[0]);
        assertEquals("centred", (13 - 9) / 2, b.place(0)[0]);
        assertEquals("the text's first line follows", text.substring(0, 6), b.lines[2]);
        assertEquals(0, b.permille(b.start));
        assertEquals("a bookmark's words are the text's", "天地玄黄宇／地", b.excerpt(6));
        List<String> first = page(b);
        // Back from the second page, whether it was turned to or jumped to, is the same first page.
        assertTrue(b.next());
        assertTrue(b.prev());
        assertEquals(first, page(b));
        b.next();
        b.turnTo(b.start);
        assertTrue(b.prev());
        assertEquals(first, page(b));
        // The first volume, and one that does not say, begin with the text.
        for (byte[] entry : new byte[][] {volume(1, 6, "hlm_part_2.jar"), null}) {
            assertEquals(text.substring(0, 6), volume(text, entry, 13, 6).lines[0]);
        }
    }

    @Test
    public void refusesADamagedEntry3() throws IOException {
        byte[] good = volume(1, 2, "a_part_2.jar");
        byte[][] damaged = {{}, Arrays.copyOf(good, good.length - 1), volume(0, 2, "x"), volume(3, 2, "x")};
        for (byte[] d : damaged) {
            try {
                volume("text", d, 13, 6);
                fail("accepted " + Arrays.toString(d));
            } catch (IOException e) {
                assertEquals(Book.BAD_NEXT, e.getMessage());
            }
        }
    }

    @Test
    public void tenthsComeBackToTheVeryPageLeft() throws IOException {
        Book b = open(novel(150), 13, 6);
        for (int i = 0; i < 5; i++) b.next();
        int p = b.start;
        b.tenth(1); // 9 then 7
        int q = b.start;
        b.tenth(-1);
        assertEquals(p, b.start);
        b.tenth(-1); // 7 then 9: from near the start, 7 is the first page
        assertEquals(0, b.start);
        b.tenth(1);
        assertEquals(p, b.start);
        b.tenth(1); // 9 9 7 7
        assertEquals(q, b.start);
        b.tenth(1);
        int r = b.start;
        b.tenth(-1);
        assertEquals(q, b.start);
        b.tenth(-1);
        assertEquals(p, b.start);
        int moves = 0; // to the last page, where 9 says it is the end, and all the way back
        for (; !b.last; moves++) b.tenth(1);
        int end = b.start;
        b.tenth(1);
        assertEquals(end, b.start);
        for (int i = 0; i < moves; i++) b.tenth(-1);
        assertEquals(p, b.start);
        // Any other move in between: the next tenth is counted from the page then shown.
        b.tenth(1);
        assertEquals(q, b.start);
        b.next();
        b.tenth(-1);
        assertTrue(b.start != p && b.start < q);
        assertTrue(r > q);
    }

    @Test
    public void pagesCoverTheTextAndTurnBackExactly() throws IOException {
        String text = novel(400); // several windows long
        assertTrue(text.length() > 4 * Book.CAP);
        FakeHost host = new FakeHost(part(text));
        Book b = new Book(host);
        b.open();
        assertEquals(text.length() + 2, b.total);
        b.frame(20, 7, 0);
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
            b.frame(17, 5, 0);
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
    public void aPositionIsThePagesFirstCharacterAndJumpsKeepToIt() throws IOException {
        String text = novel(150);
        List<Integer> lines = lineStarts(text, 13);
        Book b = open(text, 13, 6);
        assertEquals("the first page reads 0.0%", "0.0%", Rules.percent(b.permille(b.start)));
        for (int pm = 0; pm < 1000; pm += 37) {
            b.jump(pm);
            long t = ((long) b.total * pm + 999) / 1000;
            assertTrue("at " + pm + ": " + b.start, lines.contains(b.start));
            assertTrue("the character jumped to is on the first line", b.start <= t && t < b.from[1]);
            int shown = b.permille(b.start);
            assertTrue(shown <= pm && pm - shown <= 3);
            if (b.start == t) assertEquals(pm, shown);
        }
        for (int[] c : new int[][] {{0, 0}, {1000, 1000}, {999, 999}, {5, 5}, {264, 264}}) {
            assertEquals(Rules.percent(c[1]), Rules.percent(b.permille((int) (((long) b.total * c[0] + 999) / 1000))));
        }
        assertEquals("26.4%", Rules.percent(264));
        assertEquals("100.0%", Rules.percent(1000));
        b.jump(1000);
        assertEquals("the text ends in a blank line", b.total - 2, b.end);
        assertEquals(6, b.count);
        assertTrue(b.last);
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
        b.frame(30, 4, 0);
        b.jump(1000);
        assertEquals(b.total - 2, b.end);
        assertEquals(4, b.count);
    }

    @Test
    public void measuresEachAsciiCharacterOnceAndTheCjkBlockOnce() throws IOException {
        FakeHost host = new FakeHost(part("天地玄黄，宇宙洪荒。abcabc 天地\n日月盈昃，辰宿列张。"));
        Book b = new Book(host);
        b.open();
        b.frame(7, 20, 0);
        b.show(0);
        // a b c, space, one for the CJK block, and the two full-width marks
        assertEquals(7, host.measured);
        b.next();
        b.show(0);
        assertEquals(7, host.measured);
        b.frame(9, 20, 0); // a new font forgets the widths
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
            b.jump(1000);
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
        b.jump(1000);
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
        b.frame(40, 2, 0);
        b.show(0);
        int opens = host.opens;
        assertEquals(b.letters(), 11);
        assertEquals("counted once", opens, host.opens);
        // Counted through the page's window, far past the page: turning on and back still gives the pages.
        String text = novel(300);
        b = open(text, 40, 10);
        b.next();
        List<String> second = page(b);
        int letters = 0;
        for (char c : text.toCharArray()) letters += c == ' ' || c == '\t' || c == '\u3000' || c == '\r' || c == '\n' ? 0 : 1;
        assertEquals(letters, b.letters());
        b.next();
        b.prev();
        assertEquals(second, page(b));
    }

    @Test
    public void bookmarkExcerptSkipsIndentationAndKeepsLinesApart() throws IOException {
        Book b = open("\u3000\u3000第一回 灵根育孕源流出", 40, 3);
        assertEquals("第一回灵根育孕源", b.excerpt(8));
        // A paragraph's lines run on; where a paragraph ends, "／" (blank lines count once).
        b = open("《西施咏》\r\n作者：王维\r\n\r\n艳色天下重", 8, 12);
        assertEquals("《西施咏》／作者：王维／艳色天下重", b.excerpt(20));
    }

    /** Runs a search to its end in slices of no time at all, as the reader's thread does in ticks. */
    static int search(Book b, String word, int from) throws IOException {
        b.find(word, from);
        int r;
        while ((r = b.seek(0)) == 0) assertTrue(b.finding());
        assertFalse(b.finding());
        return r;
    }

    @Test
    public void findsAWordForwardThenFromTheStartThroughAVolumeLongerThanTheWindow() throws IOException {
        String text = novel(400); // about 40,000 characters: the window refills many times on the way
        Book b = open(text, 40, 10);
        assertTrue(text.length() > 4 * Book.CAP);
        // From where each search begins, the next place is the text's own indexOf, or the first one from the
        // start when none follows; words that straddle the window's refills are found like any other.
        String[] words = {"word7", "黄宇宙", "and more", "藏天", "　天地"};
        for (String w : words) {
            int first = text.indexOf(w);
            for (int from : new int[] {0, first, first + 1, text.length() / 2, text.lastIndexOf(w) + 1}) {
                int expect = text.indexOf(w, from);
                assertEquals(w + " from " + from, 1, search(b, w, from));
                assertEquals(w + " from " + from, expect >= 0 ? expect : first, b.hit);
                assertEquals(expect < 0, b.hit < b.after);
            }
        }
        // Nowhere: the whole text read once, round to where the search began.
        assertEquals(-1, search(b, "word7x", text.length() / 3));
        assertEquals(Book.NOWHERE, b.hit);
        // The page shows the word found, wherever the search left the window.
        search(b, "word7", text.length() / 2);
        b.go(b.hit);
        assertTrue(b.start <= b.hit && b.hit < b.end);
        b.next();
        b.prev();
        assertTrue(b.start <= b.hit && b.hit < b.end);
    }

    @Test
    public void aSearchStopsWhenAskedAndFindsTheWordInTheClosingLine() throws IOException {
        Book b = open(novel(100), 40, 10);
        b.find("不在书中", 0);
        assertEquals(0, b.seek(-1)); // no time left: it stops after its first slice
        assertTrue(b.finding());
        b.stopFinding();
        assertEquals(-1, b.seek(1000));
        FakeHost host = new FakeHost(part("正文"));
        host.next = new byte[] {0, 2, 0, 2, 0, 0};
        b = new Book(host);
        b.readVolumeEntry(host.open("/3"));
        b.open();
        b.frame(40, 10, 0);
        b.show(0);
        assertEquals(1, search(b, "全书完", 1));
        assertEquals(6, b.hit); // 正文 and its line break, then the closing line after a break of its own
    }
}
