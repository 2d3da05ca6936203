import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Arrays;
import org.junit.Test;

public class ChapterTest {
    /** The chapter list as the tool writes it: a count, then a position and a title per chapter. */
    static byte[] list(int[] at, String[] titles) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        d.writeShort(at.length);
        for (int i = 0; i < at.length; i++) {
            d.writeInt(at[i]);
            d.writeUTF(titles[i]);
        }
        return b.toByteArray();
    }

    static Book book(String text, byte[] list, int width, int rows) throws IOException {
        BookTest.FakeHost host = new BookTest.FakeHost(BookTest.part(text));
        host.list = list;
        Book b = new Book(host);
        b.title = "西游记_part_2";
        b.open();
        b.list();
        b.frame(width, rows, 0);
        b.show(0);
        return b;
    }

    /** A volume that begins inside a chapter, then three chapters, one with an indented heading. */
    static final String[] TITLES = {"第三回（续）", "第四回 官封弼马心何足", "第五回 乱蟠桃大圣偷丹", "第六回"};
    static final String TEXT;
    static final int[] AT = new int[4];

    static {
        StringBuilder s = new StringBuilder();
        for (int c = 0; c < 4; c++) {
            AT[c] = s.length();
            if (c == 3) s.append("\u3000\u3000");
            if (c > 0) s.append(TITLES[c]).append("\r\n");
            for (int p = 0; p < 3 + c; p++) s.append("\u3000\u3000天地玄黄宇宙洪荒日月盈昃辰宿列张，寒来暑往秋收冬藏。\r\n");
        }
        TEXT = s.toString();
    }

    @Test
    public void readsThePositionsThenOnlyTheTitlesAsked() throws IOException {
        String[] titles = {"楔子", "第一回 灵根育孕源流出", "𠀀 beyond U+FFFF", "Chapter IV", "\u0000", "尾声"};
        int[] at = {0, 7, 90, 400, 401, 5000};
        BookTest.FakeHost host = new BookTest.FakeHost(BookTest.part("text"));
        host.list = list(at, titles);
        Book b = new Book(host);
        b.list();
        assertEquals(6, b.chapters);
        assertArrayEquals(at, b.at);
        assertEquals(1, host.listOpens);
        assertArrayEquals(titles, b.titles(0, 6));
        assertArrayEquals(new String[] {"𠀀 beyond U+FFFF", "Chapter IV"}, b.titles(2, 2));
        assertArrayEquals(new String[] {"尾声"}, b.titles(5, 10));
        assertEquals(0, b.titles(6, 3).length);
        assertEquals("nothing to read, nothing opened", 4, host.listOpens);

        // A title whose bytes are not modified UTF-8 shows as "?", and the titles after it still read.
        byte[] bad = host.list.clone();
        int second = 2 + 4 + 2 + "楔子".getBytes("UTF-8").length + 4 + 2;
        bad[second] = (byte) 0xFF;
        host.list = bad;
        b = new Book(host);
        b.list();
        assertArrayEquals(new String[] {"楔子", "?", "𠀀 beyond U+FFFF"}, b.titles(0, 3));

        // Bytes after the last chapter are not read; a list of no chapters is a volume without any.
        byte[] longer = Arrays.copyOf(list(at, titles), host.list.length + 9);
        host.list = longer;
        b = new Book(host);
        b.list();
        assertArrayEquals(at, b.at);
        host.list = list(new int[0], new String[0]);
        b = new Book(host);
        b.list();
        assertEquals(0, b.chapters);
        assertFalse(b.chapter(2));
    }

    @Test
    public void aVolumeWithoutAListHasNoChapters() throws IOException {
        Book b = book(TEXT, null, 30, 4);
        assertEquals(0, b.chapters);
        assertEquals(-1, b.chapterAt(0));
        assertEquals("西游记 2", b.statusTitle());
        assertFalse(b.chapter(2));
        b.next();
        int at = b.start;
        assertFalse(b.chapter(-2));
        assertEquals(at, b.start);
    }

    @Test
    public void refusesDamagedLists() throws IOException {
        byte[] good = list(new int[] {0, 50, 90}, new String[] {"序", "第一章 风雪", "第二章"});
        byte[] utf = new byte[Book.MAX_TITLE + 1];
        Arrays.fill(utf, (byte) 'a');
        byte[] longTitle = list(new int[] {0}, new String[] {new String(utf, "ISO-8859-1")});
        byte[][] damaged = {
            {},
            list(new int[] {50, 50}, new String[] {"a", "b"}), // a position twice
            list(new int[] {50, 49}, new String[] {"a", "b"}), // going back
            list(new int[] {-1}, new String[] {"a"}),
            longTitle,
        };
        for (int cut = 1; cut < good.length; cut++) check(Arrays.copyOf(good, cut), false);
        for (byte[] d : damaged) check(d, false);
        check(good, true);
        check(list(new int[] {0}, new String[] {new String(utf, 0, Book.MAX_TITLE, "ISO-8859-1")}), true);
    }

    private static void check(byte[] list, boolean good) throws IOException {
        BookTest.FakeHost host = new BookTest.FakeHost(BookTest.part("text"));
        host.list = list;
        Book b = new Book(host);
        try {
            b.list();
            assertTrue("accepted " + Arrays.toString(list), good);
        } catch (IOException e) {
            assertFalse(good);
            assertEquals(Book.BAD_LIST, e.getMessage());
            assertEquals(0, b.chapters);
        }
    }

    @Test
    public void keepsAtMostMaxChaptersOfAPathologicalList() throws IOException {
        int n = 65535;
        int[] at = new int[n];
        String[] titles = new String[n];
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < n; i++) {
            at[i] = text.length();
            titles[i] = "第" + i + "章";
            text.append("第").append(i).append("章\n");
        }
        Book b = book(text.toString(), list(at, titles), 20, 1);
        assertEquals(Book.MAX_CHAPTERS, b.chapters);
        assertEquals(Book.MAX_CHAPTERS, b.at.length);
        int last = Book.MAX_CHAPTERS - 1;
        assertEquals(last, b.chapterAt(at[last]));
        assertEquals(last, b.chapterAt(at[last + 1] - 1));
        assertEquals("past the chapters kept, none is named", -1, b.chapterAt(at[last + 1]));
        assertArrayEquals(new String[] {titles[last]}, b.titles(last, 5));

        b.turnTo(at[last]);
        assertEquals(titles[last], b.statusTitle());
        assertFalse("no chapter kept follows the last one", b.chapter(2));
        b.turnTo(at[last + 100]);
        assertEquals("西游记 2", b.statusTitle());
        assertTrue(b.chapter(-2));
        assertEquals(at[last], b.start);
    }

    @Test
    public void findsTheChapterOfAPosition() throws IOException {
        Book b = book(TEXT, list(AT, TITLES), 30, 4);
        int[][] cases = {{0, 0}, {AT[1] - 1, 0}, {AT[1], 1}, {AT[2] + 3, 2}, {AT[3], 3}, {TEXT.length(), 3}};
        for (int[] c : cases) assertEquals("at " + c[0], c[1], b.chapterAt(c[0]));

        int[] late = {40, 90};
        b = book(TEXT, list(late, new String[] {"a", "b"}), 30, 4);
        assertEquals("before the first heading", -1, b.chapterAt(39));
        assertEquals(0, b.chapterAt(40));
    }

    /** The page on screen: where it begins and its first line. */
    private static String page(Book b) {
        return b.start + " " + b.lines[0];
    }

    @Test
    public void oneAndThreeGoToTheHeadingsPages() throws IOException {
        Book b = book(TEXT, list(AT, TITLES), 30, 4);
        String first = page(b);
        assertEquals(TITLES[0], b.statusTitle());
        assertFalse("no heading before the first page", b.chapter(-2));
        assertEquals(first, page(b));

        // 3 from the first page: the page that begins with the second heading, its line first.
        assertTrue(b.chapter(2));
        assertEquals(AT[1] + " " + TITLES[1], page(b));
        assertEquals(TITLES[1], b.statusTitle());
        assertTrue(b.chapterPages(), b.chapterPages().startsWith("本章 约1/"));
        String second = page(b);
        assertTrue(b.chapter(-2));
        assertEquals("1 comes back to the same page", first, page(b));

        // Inside a chapter 1 goes to its own heading first, then to the one before.
        assertTrue(b.chapter(2));
        assertTrue(b.next());
        assertTrue(b.next());
        assertTrue(b.start > AT[1] && b.start < AT[2]);
        assertTrue("the next heading and its text end the page", b.end > AT[2]);
        assertEquals("the status line names the chapter that ends the page", TITLES[2], b.statusTitle());
        assertTrue(b.chapter(-2));
        assertEquals(second, page(b));
        assertTrue(b.chapter(-2));
        assertEquals(first, page(b));

        // The last heading is indented: its page still begins with its line.
        assertTrue(b.chapter(2));
        assertTrue(b.chapter(2));
        assertTrue(b.chapter(2));
        assertEquals(AT[3] + " \u3000\u3000" + TITLES[3], page(b));
        assertFalse("no chapter after the last", b.chapter(2));
        b.jump(1000);
        assertFalse(b.chapter(2));
        assertEquals(TITLES[3], b.statusTitle());
        String pages = b.chapterPages();
        assertEquals("the last page is the chapter's last", pages.substring(pages.indexOf('/') + 1),
                pages.substring(pages.indexOf('约') + 1, pages.indexOf('/')));
        assertTrue(b.chapter(-2));
        assertEquals(AT[3], b.start);
        // The page before a heading page ends just before it, and the chapter is still the one before.
        assertTrue(b.prev());
        assertEquals(AT[3], b.end);
        assertEquals(TITLES[2], b.statusTitle());
        assertTrue(b.chapter(2));
        assertEquals(AT[3], b.start);
    }

    @Test
    public void textBeforeTheFirstHeadingIsNoChapter() throws IOException {
        int[] at = {AT[1], AT[2]};
        Book b = book(TEXT, list(at, new String[] {TITLES[1], TITLES[2]}), 30, 4);
        assertEquals("the volume's name until a chapter's text is on the page", "西游记 2", b.statusTitle());
        assertFalse(b.chapter(-2));
        assertTrue(b.next());
        assertTrue(b.start < AT[1] && b.end > AT[1]);
        assertEquals(TITLES[1], b.statusTitle());
        assertTrue(b.chapter(2));
        assertEquals(AT[1], b.start);
        assertEquals(TITLES[1], b.statusTitle());
        assertFalse("the first heading has none before it", b.chapter(-2));
        assertEquals(AT[1], b.start);
    }

    @Test
    public void readsATitleOnlyWhenTheChapterChanges() throws IOException {
        BookTest.FakeHost host = new BookTest.FakeHost(BookTest.part(TEXT));
        host.list = list(AT, TITLES);
        Book b = new Book(host);
        b.open();
        b.list();
        b.frame(30, 4, 0);
        b.show(0);
        for (int i = 0; i < 3; i++) assertEquals(TITLES[0], b.statusTitle());
        assertEquals(2, host.listOpens);
        b.next();
        assertEquals(TITLES[1], b.statusTitle());
        assertEquals(3, host.listOpens);
        b.chapter(2);
        assertEquals(AT[1], b.start);
        assertEquals(TITLES[1], b.statusTitle());
        assertEquals(3, host.listOpens);
        b.chapter(2);
        assertEquals(TITLES[2], b.statusTitle());
        assertEquals(4, host.listOpens);
    }

    /** Whether the line that begins at p is (part of) a heading line of TEXT: the chapter carried over has none. */
    private static boolean inHeading(int p) {
        for (int c = 1; c < AT.length; c++) {
            if (p >= AT[c] && p < TEXT.indexOf("\r\n", AT[c])) return true;
        }
        return false;
    }

    @Test
    public void headingsAreBoldAndNeverEndAPage() throws IOException {
        for (int width : new int[] {8, 16, 22, 30}) {
            for (int rows = 2; rows <= 7; rows++) {
                Book b = book(TEXT, list(AT, TITLES), width, rows);
                int headings = 0;
                do {
                    int k = b.count - 1, text = 0;
                    while (k > 0 && Rules.allBlank(b.lines[k])) k--;
                    for (int i = 0; i < b.count; i++) {
                        String at = width + "x" + rows + " line " + b.from[i] + " " + b.lines[i];
                        assertEquals(at, inHeading(b.from[i]), (b.kind[i] & Book.HEAD) != 0);
                        if ((b.kind[i] & Book.HEAD) != 0) headings++;
                        if (!Rules.allBlank(b.lines[i]) && (b.kind[i] & Book.HEAD) == 0) text++;
                        assertFalse("a wrapped heading's line does not begin indented: " + at,
                                (b.kind[i] & Book.HEAD) != 0 && b.from[i] != AT[3] && b.lines[i].startsWith("\u3000"));
                    }
                    if (!b.last && text > 0) {
                        assertFalse(width + "x" + rows + " page " + b.start + " ends with a heading",
                                (b.kind[k] & Book.HEAD) != 0);
                    }
                } while (b.next());
                assertTrue(headings >= 3);
            }
        }
    }

    @Test
    public void aPageNeverBeginsBelowItsHeading() throws IOException {
        Book b = book(TEXT, list(AT, TITLES), 30, 4);
        int after = TEXT.indexOf("\r\n", AT[2]) + 2; // the first line of the chapter's text
        int[] from = {after, after + 1, AT[2] + 3, AT[2]};
        for (int p : from) {
            b.go(p);
            assertEquals("from " + p, AT[2], b.start);
        }
        b.go(after + 20); // the paragraph's second line: the heading is on the page before
        assertTrue(b.start > AT[2]);
        b.turnTo(AT[3]); // a page that begins with a heading stays where it begins
        assertEquals(AT[3], b.start);
    }

    @Test
    public void namesTheChapterOfEachBookmark() throws IOException {
        int[] at = {40, 90, 223};
        Book b = book(TEXT, list(at, new String[] {"甲", "乙", "丙"}), 30, 4);
        int[] marks = {0, 39, 40, 100, 150, 500};
        assertArrayEquals(new String[] {"西游记 2", "西游记 2", "甲", "乙", "乙", "丙"}, b.names(marks, 6));
        assertEquals(0, b.names(marks, 0).length);
        b = book(TEXT, null, 30, 4); // no chapter list at all
        assertArrayEquals(new String[] {"西游记 2", "西游记 2"}, b.names(new int[] {0, 99}, 2));
    }
}
