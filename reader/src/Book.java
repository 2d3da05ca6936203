import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UTFDataFormatException;

/**
 * One volume: its descriptor, its text laid out into pages of lines, its chapters and where it hands over.
 *
 * The text (UTF-16LE after an FF FE mark) is decoded by hand through a window of at most CAP
 * characters: the page being laid out, what follows it, and up to BACK characters before it so that
 * turning back rarely has to reopen the stream. Positions are character offsets from the first
 * character after the mark. Where the volume says which volume it is (entry 3), a closing line
 * follows the text as if it were its last paragraph. Nothing here touches the screen: widths come
 * from the Host, and each line says where its characters go.
 *
 * The chapter list (entry 2: a count, then per chapter a position and a title, as DataOutputStream
 * writes them) stays in the volume: only the positions are kept, and titles are read when shown.
 * Each position is where a heading line begins; headings are set in bold and never end a page.
 */
final class Book {
    static final String NO_INFO = "缺少文件 0：这本书不完整";
    static final String BAD_INFO = "文件 0 已损坏";
    static final String NO_TEXT = "缺少文件 1：这本书没有正文";
    static final String BAD_TEXT = "文件 1 已损坏";
    static final String EMPTY = "正文为空";
    static final String BAD_LIST = "文件 2 已损坏";
    static final String BAD_NEXT = "文件 3 已损坏";
    static final String END_MARK = "====^-^====";

    static final int CAP = 4096;
    static final int BACK = 2048;
    private static final int CHUNK = 256;
    private static final int SKIP = 4096;
    private static final int HISTORY = 64; // pages turned back exactly as they came
    private static final int SLACK = 16; // blank lines that turning back looks past
    private static final int JUMPS = 16; // tenths that the opposite key takes back exactly

    /** Chapters kept, 12 KB of positions: a list may hold 65535, which a phone's heap could not. */
    static final int MAX_CHAPTERS = 3072;
    /** Bytes of a title: far more than a screen shows, little enough to read at once. */
    static final int MAX_TITLE = 512;

    /**
     * What a line of the page is: part of a heading, the end of a paragraph, ending in a hanging mark,
     * the closing line, the opening line of a later volume ("接第 1 卷", above its first page's text).
     */
    static final int HEAD = 1, END = 2, HANG = 4, TAIL = 8, LEAD = 16;

    private final Host host;
    String title = "", author = "", maker = "", info = "";

    /** Characters in the text; an estimate until the end of the stream has been met once. */
    int total;

    /** The page: lines[0..count) drawn from start; end is where the next page begins. */
    int start, end, count;
    /** Per line of the page: where it begins and what it is (HEAD, END, HANG, TAIL, LEAD). */
    int[] from = new int[0];
    byte[] kind = new byte[0];

    /** Where the first page begins (after any blank lines); whether nothing but blanks follows the page. */
    int head;
    boolean last;

    /**
     * The text's width in pixels and its left margin on the screen; how many pixels past the width a
     * closing mark may stand (the right margin, so a mark that hangs is never cut by the screen's edge).
     */
    int width, margin;
    private int hang;

    /** Entry 3: this volume's number, how many there are, the next one's file; 0 when the volume does not say. */
    int volume, volumes;
    String nextFile = "";
    private String tail = ""; // the closing line, after a line break

    private int letters = -1;
    String[] lines = new String[0];
    private int rows;

    private InputStream in;
    private final char[] buf = new char[CAP];
    private final byte[] raw = new byte[2 * CHUNK];
    private int base, n; // buf[0..n) holds the characters base..base+n
    private boolean ended; // the stream has given all it holds: total is exact
    private boolean eof; // nothing follows base+n, the closing line included
    private int keep; // the window may drop characters before this position only

    private final int[] history = new int[HISTORY];
    private int depth;
    private final int[] left = new int[JUMPS], came = new int[JUMPS];
    private int jumped, way;

    // Widths plus one, so that 0 means "not measured yet"; bold ones apart.
    private final int[] ascii = new int[256];
    private final int[] cjk = new int[2];
    private final char[] otherChar = new char[64];
    private final int[] otherWidth = new int[64];

    private int len, flags; // of the line that line() has just measured: characters to draw, what it is
    private int[] xs = new int[64];

    /** Where each kept chapter's heading line begins, in text order; the first one not kept begins at beyond. */
    int chapters;
    int[] at;
    private int beyond = Integer.MAX_VALUE;
    private int carried; // 1 when the first chapter is one carried over from the volume before
    private static final String GOES_ON = "\u00EF\u00BC\u0088\u00E7\u00BB\u00AD\u00EF\u00BC\u0089"; // （续） in UTF-8
    private int titled = -1; // the chapter whose title shownTitle holds
    private String shownTitle;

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

    /**
     * Reads entry 3, when the volume has one (the volume's number and the count as unsigned shorts, then
     * the next volume's file name, empty for the last), and makes the closing line from it. Call it
     * after describe and before open. A volume without it ends with its text.
     */
    void readVolumeEntry(InputStream s) throws IOException {
        if (s == null) return;
        try {
            DataInputStream d = new DataInputStream(s);
            int v = d.readUnsignedShort(), c = d.readUnsignedShort();
            String f = d.readUTF();
            if (v < 1 || v > c) throw new IOException();
            volume = v;
            volumes = c;
            nextFile = f;
            int k = title.indexOf("_part_");
            String book = k < 0 ? title : title.substring(0, k);
            tail = "\r\n"
                    + (v == c ? "全书完" : f.length() == 0 ? "本卷完" : "本卷完 · 下一卷：" + book + " " + (v + 1) + "（" + f + "）");
        } catch (IOException e) {
            throw new IOException(BAD_NEXT);
        } finally {
            s.close();
        }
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
        if (ch(head) < 0 || head >= total) throw new IOException(EMPTY);
    }

    /** Where the text and the closing line end. */
    int flow() {
        return total + tail.length();
    }

    /**
     * Characters of text in the volume, line breaks and blanks not counted; read through the page's window
     * once, as a search reads it.
     */
    int letters() throws IOException {
        if (letters < 0) {
            reach(letters = 0);
            for (int p = 0, c; (c = ch(p)) >= 0 && p < total; p++) {
                keep = p;
                if (!Rules.isBlank(c)) letters++;
            }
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
        ended = false;
        eof = false;
    }

    void close() {
        try {
            if (in != null) in.close();
        } catch (IOException e) {
        }
        in = null;
    }

    /**
     * Sets the text's width in pixels and the lines per page, and how many pixels past the width a
     * closing mark may hang (0: none); forgets measured widths and history.
     */
    void frame(int width, int rows, int hang) {
        this.width = width;
        this.hang = hang;
        this.rows = rows < 1 ? 1 : rows;
        lines = new String[this.rows];
        from = new int[this.rows];
        kind = new byte[this.rows];
        count = 0;
        depth = 0;
        for (int i = 0; i < 256; i++) ascii[i] = 0;
        for (int i = 0; i < 64; i++) otherWidth[i] = 0;
        cjk[0] = cjk[1] = 0;
    }

    /** The narrowest side margin in pixels: text that touches the screen's edge is hard to read. */
    static final int MIN_MARGIN = 4;

    /**
     * Frames a page on a screen w pixels wide: side margins of 2, 4 or 7 hundredths of the width
     * (margins 0 narrow, 1 medium, 2 wide; at least MIN_MARGIN), the text as many whole CJK
     * characters wide as fit between them, centred. A closing mark hangs only as far as the right
     * margin reaches: one wider than the margin moves down with a character instead.
     */
    void fit(int w, int rows, int margins) {
        frame(w, rows, 0);
        int side = w * (2 + margins * 5 / 2) / 100, c = width('中', false);
        if (side < MIN_MARGIN) side = MIN_MARGIN;
        int room = w - 2 * side;
        width = c > 0 && c <= room ? room / c * c : room > 0 ? room : w;
        margin = (w - width) / 2;
        hang = w - width - margin;
    }

    int width(char c, boolean bold) {
        if (c < 128) {
            int k = bold ? c + 128 : c;
            if (ascii[k] == 0) ascii[k] = host.charWidth(c, bold) + 1;
            return ascii[k] - 1;
        }
        if (c >= 0x4E00 && c <= 0x9FFF) {
            int k = bold ? 1 : 0;
            if (cjk[k] == 0) cjk[k] = host.charWidth(c, bold) + 1;
            return cjk[k] - 1;
        }
        int k = c & 31 | (bold ? 32 : 0);
        if (otherWidth[k] == 0 || otherChar[k] != c) {
            otherChar[k] = c;
            otherWidth[k] = host.charWidth(c, bold) + 1;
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
        int was = n;
        if (!ended) {
            int want = CAP - n < CHUNK ? CAP - n : CHUNK;
            int got = read(raw, 2 * want);
            for (int k = 0; k + 1 < got; k += 2) buf[n++] = (char) ((raw[k] & 0xFF) | (raw[k + 1] & 0xFF) << 8);
            if (got < 2 * want) {
                ended = true;
                total = base + n;
            } else if (base + n > total) {
                total = base + n;
            }
        }
        if (ended) { // the closing line follows the text
            for (int k = base + n - total; n < CAP && k < tail.length(); k++) buf[n++] = tail.charAt(k);
            eof = base + n >= flow();
        }
        return n > was;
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
        while (base < p && !ended) {
            int want = p - base < SKIP / 2 ? 2 * (p - base) : SKIP;
            int got = read(scratch, want);
            base += got / 2;
            if (got < want) {
                ended = true;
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
            else if (!Rules.isBlank(c)) return p;
        }
    }

    /** Whether the text from p to e holds nothing but blanks and line breaks. */
    private boolean blankBetween(int p, int e) throws IOException {
        for (; p < e; p++) {
            if (!Rules.isBlank(ch(p))) return false;
        }
        return true;
    }

    /** Whether the line that begins at s belongs to a heading: no line break since a chapter's position. */
    private boolean inHeading(int s) throws IOException {
        int k = upTo(s) - 1;
        if (k < carried || s >= beyond) return false;
        int h = at[k];
        if (s - h > 256 || h < base) return false;
        for (int p = h; p < s; p++) {
            if (breakAt(p)) return false;
        }
        return true;
    }

    /**
     * Where the heading begins that the text at p follows directly (blank lines between), or that p
     * is inside of; else p, and p itself where a heading begins there. A page begins there rather than
     * below its heading.
     */
    private int lead(int p) throws IOException {
        int k = upTo(p - 1) - 1;
        if (k < carried || p > beyond || k + 1 < chapters && at[k + 1] == p) return p;
        int h = at[k];
        if (p - h > BACK / 2 || h < base) return p;
        int q = h;
        while (q < p && !breakAt(q)) q++;
        return blankBetween(q, p) ? h : p;
    }

    /**
     * Measures the line that begins at s and returns where the next one begins; sets len to the
     * characters to draw and flags to what the line is. A line never passes limit. CJK characters
     * break anywhere, except that a closing mark never begins a line and an opening one never ends
     * it: a closing mark hangs past the width where that is allowed, else characters move down with
     * it. A run of letters or digits wraps as a word; one longer than a whole line is cut where the
     * line ends. A line after a wrap does not begin with blanks.
     */
    private int line(int s, int limit) throws IOException {
        boolean bold = inHeading(s);
        flags = bold ? HEAD : 0;
        int x = 0, brk = -1, i = s;
        for (;;) {
            int c = ch(i);
            if (i >= limit && c >= 0) c = -2; // a line that goes on past the limit
            if (c < 0) {
                len = i - s;
                if (c == -1) flags |= END;
                return i;
            }
            if (c == '\n' || c == '\r') {
                len = i - s;
                flags |= END;
                i++;
                if (c == '\r' && i < limit && ch(i) == '\n') i++;
                return i;
            }
            int w = width((char) c, bold);
            if (x + w > width && i > s) {
                int m = Rules.CLOSING.indexOf(c);
                if (w <= hang && m >= 0 && m < Rules.HANGING && Rules.CLOSING.indexOf(ch(i + 1)) < 0) {
                    flags |= HANG;
                    len = ++i - s;
                    return wrap(i, limit);
                }
                if (brk > s && brk < i && fits(brk, bold)) i = brk;
                // Move back over at most a few characters (a word counts as one) to a place
                // where neither mark rule is broken; failing that, cut where the line ends.
                for (int j = i, k = 0; j > s && k < 4; k++) {
                    int a = ch(j - 1), b = ch(j);
                    if (Rules.CLOSING.indexOf(b) < 0 && Rules.OPENING.indexOf(a) < 0 && (j == i || !Rules.inWord(a) || !Rules.inWord(b))) {
                        i = j;
                        break;
                    }
                    for (j--; j > s && Rules.inWord(ch(j - 1)) && Rules.inWord(ch(j)); j--) {
                    }
                }
                len = i - s;
                return wrap(i, limit);
            }
            x += w;
            i++;
            if (!Rules.inWord(c) || !Rules.inWord(ch(i))) brk = i;
        }
    }

    /** After a wrap at i: skips the blanks there; a line break right after them ends the paragraph on this line. */
    private int wrap(int i, int limit) throws IOException {
        int c = 0;
        while (i < limit && ((c = ch(i)) == ' ' || c == 0x3000 || c == '\t')) i++;
        if (i < limit && (c == '\n' || c == '\r')) {
            flags |= END;
            i++;
            if (c == '\r' && i < limit && ch(i) == '\n') i++;
        }
        return i;
    }

    /** Whether the word that begins at p fits on a line of its own. */
    private boolean fits(int p, boolean bold) throws IOException {
        int x = 0;
        for (int c; Rules.inWord(c = ch(p)); p++) {
            x += width((char) c, bold);
            if (x > width) return false;
        }
        return true;
    }

    /** Keeps the line that begins at i, just measured, as the page's next line. */
    private void put(int i) {
        lines[count] = new String(buf, i - base, len);
        from[count] = i;
        kind[count++] = (byte) (i >= total ? flags | TAIL : flags);
    }

    /** Lays out the page that begins at p, or at the first line after p that is not blank. */
    void show(int p) throws IOException {
        show(p, 0);
    }

    /**
     * Lays out the page that begins at p (the first line after it that is not blank), or at the heading
     * that line belongs to or follows, unless that heading begins before floor. While text follows the
     * page, a heading at its foot (and the blank lines after it) moves to the next page, and so does
     * the closing line: it is never cut in two.
     */
    private void show(int p, int floor) throws IOException {
        int e = flow();
        if (p > e) p = e;
        if (p < 0) p = 0;
        if (p < base || p > base + n) reach(p > BACK ? p - BACK : 0);
        keep = p > BACK ? p - BACK : 0;
        if (keep < base) keep = base;
        int i = skipBlank(p);
        if (ch(i) < 0 && p > head) { // only blanks follow: show the last page instead
            showBefore(i);
            return;
        }
        int h = lead(i);
        if (h >= floor) i = h;
        start = i;
        count = 0;
        if (i <= head && volume > 1 && rows > 2) { // set like the closing line, a blank line below it
            lines[0] = "接第 " + (volume - 1) + " 卷";
            lines[1] = "";
            from[0] = from[1] = i;
            kind[0] = LEAD | END;
            kind[1] = END;
            count = 2;
        }
        while (count < rows && ch(i) >= 0) {
            int j = line(i, Integer.MAX_VALUE);
            put(i);
            i = j;
        }
        end = i;
        ended();
        if (!last) {
            int k = count;
            while (k > 1 && Rules.allBlank(lines[k - 1])) k--;
            int m = k;
            while (m > 0 && (kind[m - 1] & (HEAD | TAIL)) != 0) m--;
            if (m > 0 && m < k) {
                count = m;
                end = from[m];
            }
        }
    }

    private void ended() throws IOException {
        last = ch(skipBlank(end)) < 0;
    }

    /**
     * Lays out the page before e, its lines as they fall when laid out from their paragraph. It
     * ends after the last line above e that is not blank, or after as few of the blank lines below
     * that one as keep its top line from being blank; turning on from it comes back to e. Should its
     * top line follow a heading, the page begins with that heading instead, laid out forward.
     */
    private void showBefore(int e) throws IOException {
        int lo = e > BACK ? e - BACK : 0;
        reach(lo);
        int first = lo;
        for (int i = e - 2, breaks = 0; i >= lo; i--) {
            if (breakAt(i) && ++breaks >= rows + SLACK) {
                first = i + 1;
                break;
            }
        }
        int size = rows + SLACK + 1;
        int[] ring = new int[size];
        int k = 0;
        for (int i = first, j; i < e; i = j) {
            ring[k++ % size] = i;
            j = line(i, e);
            if (j == i) break;
        }
        ring[k % size] = e;
        // The page ends after the last line that is not blank, or after as few of the blank lines
        // that follow it as keep its top line from being blank.
        int m = k;
        while (m > 0 && k - m < SLACK && blankBetween(ring[(m - 1) % size], ring[m % size])) m--;
        while (m <= k && m > rows && blankBetween(ring[(m - rows) % size], ring[(m - rows + 1) % size])) m++;
        if (m > k) m = k;
        int top = m > rows ? m - rows : 0;
        int i = skipBlank(ring[top % size]);
        int h = lead(i);
        if (h < i || i <= head && volume > 1) { // from a heading, or the first page with its opening line
            show(h);
            return;
        }
        start = i;
        count = 0;
        int stop = ring[m % size];
        while (i < stop && count < rows) {
            int j = line(i, stop);
            put(i);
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
        show(end, start + 1);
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

    /**
     * Goes to the line that holds the character pm tenths of a percent into the text (rounded up, so
     * that the page shows pm when a line begins there); 1000 is the last page.
     */
    void jump(int pm) throws IOException {
        depth = 0;
        if (pm <= 0) {
            show(0);
            return;
        }
        if (pm >= 1000) {
            reach(total > BACK ? total - BACK : 0);
            while (!eof) {
                keep = base + n - BACK;
                if (!fill()) break;
            }
            showBefore(flow());
            return;
        }
        show(lineAt((int) (((long) total * pm + 999) / 1000)));
    }

    /**
     * Moves a tenth of the volume forward (dir 1) or back (-1), to the start of a line; from the
     * last tenth forward is the last page, from the first tenth back is the first. Right after such
     * moves, each move the other way comes back to the very page it left.
     */
    void tenth(int dir) throws IOException {
        if (jumped > 0 && start == came[jumped - 1] && dir != way) {
            turnTo(left[--jumped]);
            if (jumped > 0) came[jumped - 1] = start;
            return;
        }
        if (jumped > 0 && (start != came[jumped - 1] || jumped == JUMPS)) jumped = 0;
        int was = start, t = start + dir * (total / 10);
        if (t >= total) jump(1000);
        else go(t);
        if (start == was) return;
        way = dir;
        left[jumped] = was;
        came[jumped++] = start;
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

    /** Where position p lies in the text, in tenths of a percent: 0 up to the first page's start, 1000 at its end. */
    int permille(int p) {
        if (p <= head || total <= 0) return 0;
        if (p >= total) return 1000;
        return (int) ((long) p * 1000 / total);
    }

    /** Where the page lies, as the status line says: its first character's place, and 1000 on the last page. */
    int pagePermille() {
        return last ? 1000 : permille(start);
    }

    /**
     * Where the page lies in the chapter the status line names: "本章 约3/12", counted in pages as long
     * as this one from the chapter's heading to the next (the last page makes it exact); outside the
     * chapters, the percent.
     */
    String chapterPages() {
        int c = pageChapter();
        if (c < 0) return Rules.percent(pagePermille());
        int a = at[c], b = c + 1 < chapters ? at[c + 1] : beyond < total ? beyond : total, per = end - start;
        if (per < 1) per = 1;
        int page = start > a ? (start - a) / per + 1 : 1, pages = (b - a + per - 1) / per;
        return "本章 约" + page + "/" + (last || pages < page ? page : pages);
    }

    /**
     * The first few visible characters of the page, for a bookmark: the text's own, each line break
     * between them written "／" so that lines do not run together.
     */
    String excerpt(int max) {
        StringBuffer b = new StringBuffer();
        boolean broken = false;
        for (int l = 0; l < count && b.length() < max; l++) {
            if ((kind[l] & LEAD) != 0) continue;
            String s = lines[l];
            for (int i = 0; i < s.length() && b.length() < max; i++) {
                char c = s.charAt(i);
                if (c > ' ' && c != '\u3000') {
                    if (broken) b.append('／');
                    broken = false;
                    b.append(c);
                }
            }
            broken |= (kind[l] & END) != 0 && b.length() > 0;
        }
        return b.toString();
    }

    /**
     * Where each character of line l is drawn, in pixels from the text's left edge (valid until the
     * next call). A line that does not end its paragraph fills the width: the pixels left over go
     * between characters, never inside a word of letters or digits, the first gaps taking one more
     * where they do not share out evenly; headings keep their natural spacing. A line that would open a
     * gap wider than half a CJK character (few gaps: words of letters or digits) is set ragged instead,
     * as though it ended its paragraph. A hanging mark stands just past the width; the closing and
     * opening lines are centred; blanks at a line's end take no room.
     */
    int[] place(int l) {
        String s = lines[l];
        int size = s.length(), k = kind[l];
        boolean bold = (k & HEAD) != 0;
        if (xs.length < size) xs = new int[size];
        int m = (k & HANG) != 0 ? size - 1 : size;
        while (m > 0 && Rules.isBlank(s.charAt(m - 1))) m--;
        int used = 0, gaps = 0;
        for (int i = 0; i < m; i++) {
            used += width(s.charAt(i), bold);
            if (i > 0 && !(Rules.inWord(s.charAt(i - 1)) && Rules.inWord(s.charAt(i)))) gaps++;
        }
        int extra = width - used, x = 0;
        if ((k & (TAIL | LEAD)) != 0 && extra > 0) x = extra / 2;
        if ((k & (END | TAIL | HEAD)) != 0 || extra < 0 || gaps == 0 || (extra + gaps - 1) / gaps > width('中', bold) / 2) {
            extra = 0;
        }
        for (int i = 0, g = 0; i < size; i++) {
            if (i > 0 && i < m && !(Rules.inWord(s.charAt(i - 1)) && Rules.inWord(s.charAt(i)))) {
                x += extra / gaps + (g++ < extra % gaps ? 1 : 0);
            }
            xs[i] = x;
            x += width(s.charAt(i), bold);
        }
        return xs;
    }

    // ---- search

    /** The word looked for; where it was last found (NOWHERE: not found), marked on the page while it shows. */
    static final int NOWHERE = 1 << 30;
    String word = "";
    int hit = NOWHERE;
    /**
     * Where the search looks next, and where it began: through the end of the text (the closing line
     * too), then from the start up to there. It reads through the page's window, as a page turns.
     */
    int sought, after;
    private boolean seeking, turned;

    void find(String w, int p) throws IOException {
        word = w;
        reach(sought = after = p);
        hit = NOWHERE;
        seeking = true;
        turned = false;
    }

    boolean finding() {
        return seeking;
    }

    void stopFinding() {
        seeking = false;
    }

    /**
     * Looks on for about ms milliseconds: 1 when the word is found (hit), -1 when it is nowhere in the
     * text, 0 while it looks on.
     */
    int seek(int ms) throws IOException {
        long stop = System.currentTimeMillis() + ms;
        int size = word.length(), j;
        for (int i = 1; seeking; i++) {
            if (i % 4096 == 0 && System.currentTimeMillis() > stop) return 0;
            keep = sought;
            if (ch(sought) < 0) { // from the start, once
                if (turned) break;
                turned = true;
                reach(sought = 0);
            }
            if (turned && sought >= after) break;
            for (j = 0; j < size && ch(sought + j) == word.charAt(j); j++) {
            }
            if (j == size) {
                hit = sought;
                seeking = false;
                return 1;
            }
            sought++;
        }
        seeking = false;
        return -1;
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
                int bytes = d.readUnsignedShort();
                if (bytes > MAX_TITLE) throw new IOException();
                d.readFully(skip, 0, bytes);
                // A volume that begins inside a chapter lists it at 0 as "…（续）": no heading line is there.
                for (int k = 0; q == 0 && bytes >= 9 && k < 9 && (skip[bytes - 9 + k] & 0xFF) == GOES_ON.charAt(k); k++) {
                    if (k == 8) carried = 1;
                }
            }
            at = a;
            chapters = a.length;
        } catch (IOException e) {
            throw new IOException(BAD_LIST);
        } finally {
            s.close();
        }
    }

    /** The titles of many chapters from the chapter first (fewer at the end of the list), read from it anew. */
    String[] titles(int first, int many) throws IOException {
        if (many > chapters - first) many = chapters - first;
        int[] idx = new int[many < 0 ? 0 : many];
        for (int i = 0; i < idx.length; i++) idx[i] = first + i;
        return titles(idx);
    }

    /** The titles of the chapters idx (ascending, each below chapters), read in one pass through the list. */
    private String[] titles(int[] idx) throws IOException {
        int want = idx.length;
        String[] t = new String[want];
        if (want == 0) return t; // a volume without chapters has no list to open
        InputStream s = host.open("/2");
        try {
            DataInputStream d = new DataInputStream(s);
            d.readUnsignedShort();
            byte[] skip = new byte[MAX_TITLE];
            for (int i = 0, j = 0; j < want; i++) {
                d.readInt();
                if (idx[j] > i) {
                    d.readFully(skip, 0, d.readUnsignedShort());
                    continue;
                }
                String read;
                try {
                    read = d.readUTF();
                } catch (UTFDataFormatException e) { // its bytes were read: the next title follows
                    read = "?";
                }
                while (j < want && idx[j] == i) t[j++] = read;
            }
        } finally {
            s.close();
        }
        return t;
    }

    /** What each of many ascending positions is in: its chapter's title, or the volume's name outside the chapters. */
    String[] names(int[] pos, int many) throws IOException {
        int[] idx = new int[many];
        int k = 0;
        for (int i = 0; i < many; i++) {
            int c = chapterAt(pos[i]);
            if (c >= 0) idx[k++] = c;
        }
        int[] some = new int[k];
        System.arraycopy(idx, 0, some, 0, k);
        String[] t = titles(some), r = new String[many];
        for (int i = 0, j = 0; i < many; i++) r[i] = chapterAt(pos[i]) >= 0 ? t[j++] : name();
        return r;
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

    /** The chapter the page is read in: the one its last line is in (-1 outside the chapters). */
    int pageChapter() {
        return chapterAt(count > 0 ? from[count - 1] : start);
    }

    /**
     * Shows the page that begins with the next chapter's heading (dir > 0), or with the last heading
     * before this page: the page's own chapter's unless the page begins with it, then the previous
     * one, as a player's back key does. False, and the page unchanged, when there is no such heading.
     */
    boolean chapter(int dir) throws IOException {
        int was = start;
        for (int i = dir > 0 ? upTo(start) : upTo(start - 1) - 1; i >= 0 && i < chapters; i += dir > 0 ? 1 : -1) {
            turnTo(at[i]);
            if (dir > 0 ? start > was : start < was) return true;
        }
        if (start != was) turnTo(was);
        return false;
    }

    /**
     * What the status line names: the title of the chapter whose text is on the page (the last heading
     * that begins at or before its last line), or else the volume.
     */
    synchronized String statusTitle() throws IOException {
        int i = pageChapter();
        if (i < 0) return name();
        if (i != titled) {
            shownTitle = titles(i, 1)[0];
            titled = i;
        }
        return shownTitle;
    }

    // ---- The volume's own pixel font: entry 4 (its characters, sizes and advances) read once, the glyphs read from
    // the size's chunks (4a0, 4a1, … for the first size, 4b0, … for the second) only when asked, into a cache of
    // cells. A cell is gw x gh bits, row after row, high bit first: pixel (x, y) of the cell at offset o is ink when
    // (cells[o + (i >> 3)] << (i & 7) & 0x80) != 0, i = y * gw + x; the baseline lies under row gBase - 1. Any
    // damage, found at once in the index or later in a chunk, is an IOException saying BAD_FONT; nothing else escapes,
    // whatever the bytes.
    //
    // Heap: 2 bytes a character for the index and one a character for each size's advances; for the size in use,
    // 2 bytes a character, and the cache: whole cells within the budget given, and 2 bytes a cell.

    static final String BAD_FONT = "文件 4 已损坏";
    /** What the maker writes at most: more characters, sizes or larger chunks than a phone's heap takes. */
    static final int MAX_GLYPHS = 16384, MAX_SIZES = 8, FONT_CHUNK = 4096;

    /** Whose glyphs these are and under which licences, one a line. */
    String notice;
    /** Sizes in the entry; the first is the one the volume opens in. */
    int sizes;
    private byte[] gInfo; // per size, as written: px, w, h, base, glyphs per chunk (two bytes)
    private byte[] adv; // per size, an advance per glyph
    private char[] chars; // ascending: glyph g is chars[g]

    /** The size in use (-1 before use()), its cell and where its baseline lies. */
    int gSize = -1, gw, gh, gBase, rec;
    private int gPer;
    /** The cache: slot k's cell at k * rec. */
    byte[] cells;
    private short[] slot; // per glyph: its slot + 1, 0 when not cached, -1 when wanted
    private short[] owner; // per slot: its glyph + 1, 0 when free
    private byte[] gSkip;
    private int gHand, wanted;

    /** Reads entry 4; false when the volume carries no font. */
    boolean font() throws IOException {
        InputStream s = host.open("/4");
        if (s == null) return false;
        try {
            DataInputStream d = new DataInputStream(s);
            if (d.readUnsignedByte() != 1) throw new IOException();
            notice = d.readUTF();
            int n = d.readUnsignedShort();
            if (n < 1 || n > MAX_GLYPHS) throw new IOException();
            char[] chars = this.chars = new char[n];
            // Each the difference from the one before, or 0 and the character itself; strictly ascending.
            for (int i = 0, c = 0; i < n; i++) {
                int step = d.readUnsignedByte(), was = c;
                c = step != 0 ? c + step : d.readChar();
                if (c <= was || c > 0xFFFF) throw new IOException();
                chars[i] = (char) c;
            }
            int sizes = d.readUnsignedByte();
            if (sizes < 1 || sizes > MAX_SIZES) throw new IOException();
            this.sizes = sizes;
            gInfo = new byte[6 * sizes];
            adv = new byte[n * sizes];
            for (int k = 0; k < sizes; k++) {
                d.readFully(gInfo, 6 * k, 6);
                d.readFully(adv, n * k, n);
                if (!pick(k)) throw new IOException();
            }
        } catch (IOException e) {
            close(s);
            dropFont();
            throw new IOException(BAD_FONT);
        }
        close(s);
        gSize = -1;
        return true;
    }

    /** Lets the heap have the font back once it is found damaged: the book draws with it no more. */
    void dropFont() {
        gInfo = adv = gSkip = cells = null;
        chars = null;
        slot = owner = null;
    }

    private static void close(InputStream s) {
        try {
            if (s != null) s.close();
        } catch (IOException e) {
        }
    }

    /** Size s's name in pixels. */
    int px(int s) {
        return gInfo[6 * s] & 0xFF;
    }

    /** Takes size s's cell from the index; false when it is not one the maker writes. */
    private boolean pick(int s) {
        int i = 6 * s;
        gSize = s;
        gw = gInfo[i + 1] & 0xFF;
        gh = gInfo[i + 2] & 0xFF;
        gBase = gInfo[i + 3] & 0xFF;
        gPer = (gInfo[i + 4] & 0xFF) << 8 | gInfo[i + 5] & 0xFF;
        rec = (gw * gh + 7) / 8;
        return rec > 0 && gBase <= gh && gPer > 0 && gPer * rec <= FONT_CHUNK;
    }

    /** c's glyph number, or -1 when the size in use lacks it. */
    private int find(char c) {
        int lo = 0, hi = chars.length - 1;
        while (lo <= hi) {
            int m = (lo + hi) >>> 1;
            if (chars[m] == c) return adv[gSize * chars.length + m] != 0 ? m : -1;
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
        return g < 0 ? 0 : adv[gSize * chars.length + g] & 0xFF;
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
        gSkip = new byte[rec];
        slot = new short[n];
        owner = new short[k];
        gHand = wanted = 0;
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
        DataInputStream src = null;
        int chunk = -1, next = 0;
        try {
            for (int g = 0; g < slot.length; g++) {
                if (slot[g] != -1) continue;
                if (g / gPer != chunk) {
                    close(src);
                    chunk = g / gPer;
                    InputStream s = host.open("/4" + (char) ('a' + gSize) + chunk);
                    if (s == null) throw new IOException();
                    src = new DataInputStream(s);
                    next = chunk * gPer;
                }
                for (; next < g; next++) src.readFully(gSkip); // streams may skip a byte at a time
                int k = gHand;
                gHand = (gHand + 1) % owner.length;
                if (owner[k] != 0) slot[owner[k] - 1] = 0;
                src.readFully(cells, k * rec, rec);
                next++;
                owner[k] = (short) (g + 1);
                slot[g] = (short) (k + 1);
                wanted--;
            }
        } catch (IOException e) {
            close(src);
            throw new IOException(BAD_FONT);
        }
        close(src);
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

    // ---- What the reader remembers about this volume: position, font size, line spacing, margins, colour scheme,
    // what the status line counts, the pace of turning pages by itself, and bookmarks with their names; and the
    // bytes of its record. A record of another format or another volume does not restore; one written by an
    // earlier version still reads.

    static final int VERSION = 3;
    static final int MAX_MARKS = 64;
    static final int NOTE = 12; // characters of excerpt kept with a bookmark
    static final int SLOWEST = 60, FASTEST = 5; // seconds between pages turned by themselves

    int savedPos;
    int savedFont = 3; // 0 small, 1 medium, 2 large: the phone's; 3 on the volume's own sizes (medium without them)
    int savedScheme; // 0 day, 1 night, 2 eye care
    int savedSpacing = 1, savedMargins = 1; // 0 tight or narrow, 1 medium, 2 loose or wide
    int savedCounts; // what the status line counts: 0 the volume's percent, 1 pages of the chapter
    int pace = 15;
    int marks;
    final int[] markAt = new int[MAX_MARKS];
    final String[] markNote = new String[MAX_MARKS];
    final String[] markName = new String[MAX_MARKS]; // "" until the reader names the bookmark

    /** Adds a bookmark in position order; false, and nothing dropped, when the list is full. */
    boolean addMark(int p, String text) {
        if (marks == MAX_MARKS) return false;
        if (text.length() > NOTE) text = text.substring(0, NOTE);
        int i = marks++;
        for (; i > 0 && markAt[i - 1] > p; i--) {
            markAt[i] = markAt[i - 1];
            markNote[i] = markNote[i - 1];
            markName[i] = markName[i - 1];
        }
        markAt[i] = p;
        markNote[i] = text;
        markName[i] = "";
        return true;
    }

    void removeMark(int i) {
        if (i < 0 || i >= marks) return;
        marks--;
        System.arraycopy(markAt, i + 1, markAt, i, marks - i);
        System.arraycopy(markNote, i + 1, markNote, i, marks - i);
        System.arraycopy(markName, i + 1, markName, i, marks - i);
        markNote[marks] = markName[marks] = null;
    }

    /** The record: "SX", a version byte, the volume key, then the fields. */
    byte[] record(int key) {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        try {
            d.writeByte('S');
            d.writeByte('X');
            d.writeByte(VERSION);
            d.writeInt(key);
            d.writeInt(savedPos);
            d.writeByte(savedFont);
            d.writeByte(savedScheme);
            d.writeByte(pace);
            d.writeByte(savedSpacing);
            d.writeByte(savedMargins);
            d.writeByte(savedCounts);
            d.writeByte(marks);
            for (int i = 0; i < marks; i++) {
                d.writeInt(markAt[i]);
                d.writeUTF(markNote[i]);
                d.writeUTF(markName[i]);
            }
            d.close();
        } catch (IOException e) { // not from a byte array
        }
        return b.toByteArray();
    }

    /**
     * Takes what a record written for this volume's key holds and returns true; else (null included) returns
     * false with everything as a volume never read before has it. Version 1 (night on or off, up to 16
     * bookmarks) reads as the day or night scheme at the usual pace; versions 1 and 2 read with medium spacing
     * and margins, the percent on the status line and unnamed bookmarks.
     */
    boolean restore(byte[] r, int key) {
        if (decode(r, key)) return true;
        savedPos = savedScheme = savedCounts = marks = 0;
        savedFont = 3;
        savedSpacing = savedMargins = 1;
        pace = 15;
        return false;
    }

    private boolean decode(byte[] r, int key) {
        if (r == null) return false;
        try {
            DataInputStream d = new DataInputStream(new ByteArrayInputStream(r));
            if (d.readByte() != 'S' || d.readByte() != 'X') return false;
            int v = d.readByte();
            if (v < 1 || v > VERSION || d.readInt() != key) return false;
            savedPos = d.readInt();
            savedFont = d.readByte();
            savedScheme = d.readByte();
            pace = v > 1 ? d.readByte() : 15;
            savedSpacing = savedMargins = 1;
            savedCounts = 0;
            if (v > 2) {
                savedSpacing = d.readUnsignedByte();
                savedMargins = d.readUnsignedByte();
                savedCounts = d.readUnsignedByte();
            }
            int m = d.readByte();
            if (savedPos < 0 || savedFont < 0 || savedFont > 2 + MAX_SIZES || savedScheme < 0
                    || savedScheme > (v > 1 ? 2 : 1) || pace < FASTEST || pace > SLOWEST || savedSpacing > 2
                    || savedMargins > 2 || savedCounts > 1 || m < 0 || m > (v > 1 ? MAX_MARKS : 16)) {
                return false;
            }
            marks = 0;
            for (int i = 0; i < m; i++) {
                int p = d.readInt();
                String t = d.readUTF(), named = v > 2 ? d.readUTF() : "";
                if (p < 0) return false;
                addMark(p, t);
                markName[marks - 1] = named;
            }
            return true;
        } catch (IOException e) {
            return false;
        }
    }
}
