import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UTFDataFormatException;

/**
 * One volume: its descriptor, its text laid out into pages of lines, and its chapters.
 *
 * The text (UTF-16LE after an FF FE mark) is decoded by hand through a window of at most CAP
 * characters: the page being laid out, what follows it, and up to BACK characters before it so that
 * turning back rarely has to reopen the stream. Positions are character offsets from the first
 * character after the mark. Nothing here touches the screen: widths come from the Host.
 *
 * The chapter list (entry 2: a count, then per chapter a position and a title, as DataOutputStream
 * writes them) stays in the volume: only the positions are kept, and titles are read when shown.
 */
final class Book {
    static final String NO_INFO = "缺少文件 0：这本书不完整";
    static final String BAD_INFO = "文件 0 已损坏";
    static final String NO_TEXT = "缺少文件 1：这本书没有正文";
    static final String BAD_TEXT = "文件 1 已损坏";
    static final String EMPTY = "正文为空";
    static final String BAD_LIST = "文件 2 已损坏";
    static final String END_MARK = "====^-^====";

    static final int CAP = 4096;
    static final int BACK = 2048;
    private static final int CHUNK = 256;
    private static final int SKIP = 4096;
    private static final int HISTORY = 64; // pages turned back exactly as they came
    private static final int SLACK = 16; // blank lines that turning back looks past

    /** Chapters kept, 12 KB of positions: a list may hold 65535, which a phone's heap could not. */
    static final int MAX_CHAPTERS = 3072;
    /** Bytes of a title: far more than a screen shows, little enough to read at once. */
    static final int MAX_TITLE = 512;

    /** Marks that never begin a line, and marks that never end one. */
    private static final String CLOSING = "，。、；：？！…‥）》」』】〕〉］｝’”％・·～!),.:;?]}";
    private static final String OPENING = "（《「『【〔〈［｛‘“";

    private final Host host;
    String title = "", author = "", maker = "", info = "";

    /** Characters in the text; an estimate until the end of the stream has been met once. */
    int total;

    /** The page: lines[0..count) drawn from start; end is where the next page begins. */
    int start, end, count;

    /** Where the first page begins (after any blank lines); whether nothing but blanks follows the page. */
    int head;
    boolean last;

    private int letters = -1;
    String[] lines = new String[0];
    private int width, rows;

    private InputStream in;
    private final char[] buf = new char[CAP];
    private final byte[] raw = new byte[2 * CHUNK];
    private int base, n; // buf[0..n) holds the characters base..base+n
    private boolean eof; // nothing follows base+n
    private int keep; // the window may drop characters before this position only

    private final int[] history = new int[HISTORY];
    private int depth;

    // Widths plus one, so that 0 means "not measured yet".
    private final int[] ascii = new int[128];
    private int cjk;
    private final char[] otherChar = new char[32];
    private final int[] otherWidth = new int[32];

    private int len; // characters to draw of the line that line() has just measured

    /** Where each kept chapter's heading line begins, in text order; the first one not kept begins at beyond. */
    int chapters;
    int[] at;
    private int beyond = Integer.MAX_VALUE;
    private int headed = -1; // the chapter whose title heading holds
    private String heading;

    Book(Host host) {
        this.host = host;
    }

    /** Reads the nine strings of the descriptor and closes the stream. */
    void describe(InputStream d) throws IOException {
        if (d == null) throw new IOException(NO_INFO);
        try {
            DataInputStream s = new DataInputStream(d);
            String[] f = new String[9];
            for (int i = 0; i < 9; i++) f[i] = s.readUTF();
            if (!END_MARK.equals(f[8])) throw new IOException();
            title = after(f[1], "书名：");
            info = f[3];
            author = after(f[6], "作者：");
            maker = after(f[7], "制作：");
        } catch (IOException e) {
            throw new IOException(BAD_INFO);
        } finally {
            d.close();
        }
    }

    private static String after(String s, String label) {
        return s.startsWith(label) ? s.substring(label.length()) : s;
    }

    /** The title as a reader writes it: "红楼梦_part_1" is volume 1 of 红楼梦. */
    String name() {
        int k = title.indexOf("_part_");
        return k < 0 ? title : title.substring(0, k) + " " + title.substring(k + 6);
    }

    /** Opens the text and finds its length; fails when it is missing, damaged or holds no text. */
    void open() throws IOException {
        reopen();
        int a = in.available();
        if (a > 1) {
            total = a / 2;
        } else { // this runtime does not know: read through once
            total = Integer.MAX_VALUE;
            skipTo(Integer.MAX_VALUE);
            reopen();
        }
        head = skipBlank(0);
        if (ch(head) < 0) throw new IOException(EMPTY);
    }

    /**
     * Characters of text in the volume, line breaks and blanks not counted. Read through once on
     * a stream of its own, so the page window stays as it is.
     */
    int letters() throws IOException {
        if (letters >= 0) return letters;
        InputStream s = host.open("/1");
        if (s == null) throw new IOException(NO_TEXT);
        try {
            byte[] b = new byte[SKIP];
            int count = 0, odd = -1, got;
            while ((got = s.read(b, 0, SKIP)) > 0) {
                for (int k = 0; k < got; k++) {
                    if (odd < 0) {
                        odd = b[k] & 0xFF;
                    } else {
                        if (!blank(odd | (b[k] & 0xFF) << 8)) count++;
                        odd = -1;
                    }
                }
            }
            letters = count - 1; // the mark FF FE
        } finally {
            s.close();
        }
        return letters;
    }

    private void reopen() throws IOException {
        close();
        in = host.open("/1");
        if (in == null) throw new IOException(NO_TEXT);
        if (in.read() != 0xFF || in.read() != 0xFE) throw new IOException(BAD_TEXT);
        base = 0;
        n = 0;
        eof = false;
    }

    void close() {
        try {
            if (in != null) in.close();
        } catch (IOException e) {
        }
        in = null;
    }

    /** Sets the line width in pixels and the lines per page; forgets measured widths and history. */
    void frame(int width, int rows) {
        this.width = width;
        this.rows = rows < 1 ? 1 : rows;
        lines = new String[this.rows];
        count = 0;
        depth = 0;
        cjk = 0;
        for (int i = 0; i < 128; i++) ascii[i] = 0;
        for (int i = 0; i < 32; i++) otherWidth[i] = 0;
    }

    int width(char c) {
        if (c < 128) {
            if (ascii[c] == 0) ascii[c] = host.charWidth(c) + 1;
            return ascii[c] - 1;
        }
        if (c >= 0x4E00 && c <= 0x9FFF) {
            if (cjk == 0) cjk = host.charWidth(c) + 1;
            return cjk - 1;
        }
        int k = c & 31;
        if (otherWidth[k] == 0 || otherChar[k] != c) {
            otherChar[k] = c;
            otherWidth[k] = host.charWidth(c) + 1;
        }
        return otherWidth[k] - 1;
    }

    // ---- the character window

    /** The character at position p (p >= base), or -1 at the end of the text or of the window. */
    private int ch(int p) throws IOException {
        while (p - base >= n) {
            if (eof || !fill()) return -1;
        }
        return buf[p - base];
    }

    private boolean fill() throws IOException {
        if (n == CAP) {
            int drop = keep - base;
            if (drop <= 0) return false;
            if (drop > n) drop = n;
            System.arraycopy(buf, drop, buf, 0, n - drop);
            base += drop;
            n -= drop;
        }
        int want = CAP - n < CHUNK ? CAP - n : CHUNK;
        int got = read(raw, 2 * want);
        for (int k = 0; k + 1 < got; k += 2) buf[n++] = (char) ((raw[k] & 0xFF) | (raw[k + 1] & 0xFF) << 8);
        if (got < 2 * want) {
            eof = true;
            total = base + n;
        } else if (base + n > total) {
            total = base + n;
        }
        return got > 1;
    }

    /** Reads want bytes into b; fewer only at the end of the stream. */
    private int read(byte[] b, int want) throws IOException {
        int got = 0;
        while (got < want) {
            int r = in.read(b, got, want - got);
            if (r < 0) break;
            got += r;
        }
        return got;
    }

    /** Drops the window and reads on to position p (or the end) in bulk; the stream's skip may crawl. */
    private void skipTo(int p) throws IOException {
        base += n;
        n = 0;
        byte[] scratch = new byte[SKIP]; // garbage once the jump is done
        while (base < p && !eof) {
            int want = p - base < SKIP / 2 ? 2 * (p - base) : SKIP;
            int got = read(scratch, want);
            base += got / 2;
            if (got < want) {
                eof = true;
                total = base;
            }
        }
    }

    /** Makes the window reach back to p: keeps it, reads forward, or reopens the stream. */
    private void reach(int p) throws IOException {
        if (p < base) reopen();
        if (p > base + n) skipTo(p);
        keep = p;
    }

    // ---- lines and pages

    private static boolean inWord(int c) {
        return c > ' ' && c < 0x2E80;
    }

    private static boolean blank(int c) {
        return c == ' ' || c == '\t' || c == 0x3000 || c == '\r' || c == '\n';
    }

    private boolean breakAt(int p) throws IOException {
        int c = ch(p);
        return c == '\n' || c == '\r' && ch(p + 1) != '\n';
    }

    /** Skips lines that hold nothing but blanks from the line start p; at the end of the text, returns it. */
    private int skipBlank(int p) throws IOException {
        for (int i = p; ; i++) {
            int c = ch(i);
            if (c < 0) return i;
            if (c == '\n' || c == '\r' && ch(i + 1) != '\n') p = i + 1;
            else if (!blank(c)) return p;
        }
    }

    /** Whether the text from p to e holds nothing but blanks and line breaks. */
    private boolean blank(int p, int e) throws IOException {
        for (; p < e; p++) {
            if (!blank(ch(p))) return false;
        }
        return true;
    }

    /**
     * Measures the line that begins at s and returns where the next one begins; sets len to the
     * characters to draw. A line never passes limit. CJK characters break anywhere, except that a
     * closing mark never begins a line and an opening one never ends it: characters move down
     * with the mark instead. A run of non-CJK letters wraps as a word; one longer than a whole
     * line is cut where the line ends.
     */
    private int line(int s, int limit) throws IOException {
        int x = 0, brk = -1, i = s;
        for (;;) {
            int c = i < limit ? ch(i) : -1;
            if (c < 0) {
                len = i - s;
                return i;
            }
            if (c == '\n' || c == '\r') {
                len = i - s;
                i++;
                if (c == '\r' && i < limit && ch(i) == '\n') i++;
                return i;
            }
            int w = width((char) c);
            if (x + w > width && i > s) {
                if (c == ' ') {
                    len = i - s;
                    while (i < limit && ch(i) == ' ') i++;
                    return i;
                }
                if (brk > s && brk < i && fits(brk)) i = brk;
                // Move back over at most a few characters (a word counts as one) to a place
                // where neither mark rule is broken; failing that, cut where the line ends.
                for (int j = i, k = 0; j > s && k < 4; k++) {
                    int a = ch(j - 1), b = ch(j);
                    if (CLOSING.indexOf(b) < 0 && OPENING.indexOf(a) < 0 && (j == i || !inWord(a) || !inWord(b))) {
                        i = j;
                        break;
                    }
                    for (j--; j > s && inWord(ch(j - 1)) && inWord(ch(j)); j--) {
                    }
                }
                len = i - s;
                return i;
            }
            x += w;
            i++;
            if (!inWord(c) || !inWord(ch(i))) brk = i;
        }
    }

    /** Whether the word that begins at p fits on a line of its own. */
    private boolean fits(int p) throws IOException {
        int x = 0;
        for (int c; inWord(c = ch(p)); p++) {
            x += width((char) c);
            if (x > width) return false;
        }
        return true;
    }

    /** Lays out the page that begins at p, or at the first line after p that is not blank. */
    void show(int p) throws IOException {
        if (p > total) p = total;
        if (p < 0) p = 0;
        if (p < base || p > base + n) reach(p > BACK ? p - BACK : 0);
        keep = p > BACK ? p - BACK : 0;
        if (keep < base) keep = base;
        int i = skipBlank(p);
        if (ch(i) < 0 && p > head) { // only blanks follow: show the last page instead
            showBefore(i);
            return;
        }
        start = i;
        count = 0;
        while (count < rows && ch(i) >= 0) {
            int j = line(i, Integer.MAX_VALUE);
            lines[count++] = new String(buf, i - base, len);
            i = j;
        }
        end = i;
        ended();
    }

    private void ended() throws IOException {
        last = ch(skipBlank(end)) < 0;
    }

    /**
     * Lays out the page before e, its lines as they fall when laid out from their paragraph. It
     * ends after the last line above e that is not blank, or after as few of the blank lines below
     * that one as keep its top line from being blank; turning on from it comes back to e.
     */
    private void showBefore(int e) throws IOException {
        int lo = e > BACK ? e - BACK : 0;
        reach(lo);
        int from = lo;
        for (int i = e - 2, breaks = 0; i >= lo; i--) {
            if (breakAt(i) && ++breaks >= rows + SLACK) {
                from = i + 1;
                break;
            }
        }
        int size = rows + SLACK + 1;
        int[] ring = new int[size];
        int k = 0;
        for (int i = from, j; i < e; i = j) {
            ring[k++ % size] = i;
            j = line(i, e);
            if (j == i) break;
        }
        ring[k % size] = e;
        // The page ends after the last line that is not blank, or after as few of the blank lines
        // that follow it as keep its top line from being blank.
        int m = k;
        while (m > 0 && k - m < SLACK && blank(ring[(m - 1) % size], ring[m % size])) m--;
        while (m <= k && m > rows && blank(ring[(m - rows) % size], ring[(m - rows + 1) % size])) m++;
        if (m > k) m = k;
        int top = m > rows ? m - rows : 0;
        int i = skipBlank(ring[top % size]);
        start = i;
        count = 0;
        int stop = ring[m % size];
        while (i < stop && count < rows) {
            int j = line(i, stop);
            lines[count++] = new String(buf, i - base, len);
            i = j;
        }
        end = stop;
        ended();
    }

    /** Turns to the next page; false at the end. */
    boolean next() throws IOException {
        if (last) return false;
        if (depth == HISTORY) {
            System.arraycopy(history, 1, history, 0, HISTORY - 1);
            depth--;
        }
        history[depth++] = start;
        show(end);
        return true;
    }

    /** Turns back to where the previous page began; false at the start. */
    boolean prev() throws IOException {
        if (start <= head) return false;
        if (depth > 0 && history[depth - 1] < start) {
            show(history[--depth]);
        } else {
            depth = 0;
            showBefore(start);
        }
        return true;
    }

    /** Goes to the start of the line that holds the character percent/100 into the text; 100 is the last page. */
    void jump(int percent) throws IOException {
        depth = 0;
        if (percent <= 0) {
            show(0);
            return;
        }
        if (percent >= 100) {
            reach(total > BACK ? total - BACK : 0);
            while (!eof) {
                keep = base + n - BACK;
                if (!fill()) break;
            }
            showBefore(total);
            return;
        }
        show(lineAt((int) ((long) total * percent / 100)));
    }

    /**
     * Moves a tenth of the volume forward (dir 1) or back (-1), to the start of a line; from the
     * last tenth forward is the last page, from the first tenth back is the first.
     */
    void tenth(int dir) throws IOException {
        int t = start + dir * (total / 10);
        if (t >= total) jump(100);
        else go(t);
    }

    /** Shows the page that begins exactly at p, as it was when p was remembered. */
    void turnTo(int p) throws IOException {
        depth = 0;
        show(p);
    }

    /** Goes to a remembered position, at the start of its line. */
    void go(int p) throws IOException {
        depth = 0;
        show(lineAt(p));
    }

    /** The start of the line that holds position t, as lines fall from the start of t's paragraph. */
    int lineAt(int t) throws IOException {
        if (t <= 0) return 0;
        int lo = t > BACK ? t - BACK : 0;
        if (lo < base || lo > base + n) reach(lo);
        keep = lo < base ? base : lo;
        int i = lo;
        for (int p = t - 1; p >= lo; p--) {
            if (breakAt(p)) {
                i = p + 1;
                break;
            }
        }
        for (;;) {
            if (ch(i) < 0) return i;
            int j = line(i, Integer.MAX_VALUE);
            if (j > t) return i;
            i = j;
        }
    }

    /** Percentage read at the end of the page: integer arithmetic, 100 on the last page. */
    int percent() {
        if (last || total <= 0 || end >= total) return 100;
        return (int) ((long) end * 100 / total);
    }

    /** The first few visible characters of the page, for a bookmark. */
    String excerpt(int max) {
        StringBuffer b = new StringBuffer();
        for (int l = 0; l < count && b.length() < max; l++) {
            String s = lines[l];
            for (int i = 0; i < s.length() && b.length() < max; i++) {
                char c = s.charAt(i);
                if (c > ' ' && c != '\u3000') b.append(c);
            }
        }
        return b.toString();
    }

    // ---- chapters

    /**
     * Reads the positions of the chapter list, when the volume has one; beyond MAX_CHAPTERS the rest
     * of the list is left unread. Fails on a list cut short, positions that do not ascend or a title
     * longer than MAX_TITLE: the volume then reads as one without chapters.
     */
    void list() throws IOException {
        InputStream s = host.open("/2");
        if (s == null) return;
        try {
            DataInputStream d = new DataInputStream(s);
            int c = d.readUnsignedShort();
            int[] a = new int[c < MAX_CHAPTERS ? c : MAX_CHAPTERS];
            byte[] skip = new byte[MAX_TITLE];
            for (int i = 0, p = -1; i < c; i++) {
                int q = d.readInt();
                if (q <= p) throw new IOException();
                if (i == a.length) { // the first chapter not kept: the last kept one ends there
                    beyond = q;
                    break;
                }
                a[i] = p = q;
                int n = d.readUnsignedShort();
                if (n > MAX_TITLE) throw new IOException();
                d.readFully(skip, 0, n);
            }
            at = a;
            chapters = a.length;
        } catch (IOException e) {
            throw new IOException(BAD_LIST);
        } finally {
            s.close();
        }
    }

    /** The titles of n chapters from the chapter from (fewer at the end of the list), read from it anew. */
    String[] titles(int from, int n) throws IOException {
        if (n > chapters - from) n = chapters - from;
        String[] t = new String[n < 0 ? 0 : n];
        InputStream s = host.open("/2");
        try {
            DataInputStream d = new DataInputStream(s);
            d.readUnsignedShort();
            byte[] skip = new byte[MAX_TITLE];
            for (int i = 0; i < from + t.length; i++) {
                d.readInt();
                if (i < from) {
                    d.readFully(skip, 0, d.readUnsignedShort());
                } else {
                    try {
                        t[i - from] = d.readUTF();
                    } catch (UTFDataFormatException e) { // its bytes were read: the next title follows
                        t[i - from] = "?";
                    }
                }
            }
        } finally {
            s.close();
        }
        return t;
    }

    /** How many chapters begin at or before p. */
    private int upTo(int p) {
        int lo = 0, hi = chapters;
        while (lo < hi) {
            int m = (lo + hi) >>> 1;
            if (at[m] <= p) lo = m + 1;
            else hi = m;
        }
        return lo;
    }

    /** The chapter that p is in; -1 before the first heading and past the chapters kept. */
    int chapterAt(int p) {
        return p < beyond ? upTo(p) - 1 : -1;
    }

    /**
     * Shows the page that begins with the next chapter's heading (dir > 0), or with the last heading
     * before this page: the page's own chapter's unless the page begins with it, then the previous
     * one, as a player's back key does. False when there is no such heading.
     */
    boolean chapter(int dir) throws IOException {
        int i = dir > 0 ? upTo(start) : upTo(start - 1) - 1;
        if (i < 0 || i >= chapters) return false;
        turnTo(at[i]);
        return true;
    }

    /** What the status line names: the title of the chapter this page is in, or else the volume. */
    synchronized String heading() throws IOException {
        int i = chapterAt(start);
        if (i < 0) return name();
        if (i != headed) {
            heading = titles(i, 1)[0];
            headed = i;
        }
        return heading;
    }
}
