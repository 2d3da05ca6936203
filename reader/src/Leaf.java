import java.io.IOException;
import java.io.InputStream;
import java.util.Calendar;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;

/**
 * The one screen of the reader: the page with its status line, and over it a panel that rises from
 * the bottom (a list to choose from, a text to read, a gauge, a question) with a bar of what the
 * soft keys do. Everything is drawn here and driven by keys or by touch, so no runtime's own command
 * bar, list or dialog is ever needed; TomeView decides what a choice does. The canvas carries no
 * commands: a runtime that would draw a bar for them then covers nothing. Every size is taken from
 * the canvas as it is painted, so a screen that turns or changes size lays the page out again from
 * its first character, and touch areas are parts of the screen, never fixed pixels.
 *
 * Keys, touches, paints and the reader's own thread may come on different threads (one runtime paints
 * on whichever thread asks for it), so each holds the book's lock while it reads or changes the page
 * and the panels, and repaint() is asked for only once that lock is let go.
 */
final class Leaf extends Canvas implements Host {
    private static final int[] SIZES = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};
    private static final int MARGIN = 2;
    private static final int ANCHOR = Graphics.TOP | Graphics.LEFT;

    /** Panels; 0 is the page. A panel lists items and may let the reader pick one. */
    static final int PAGE = 0, MENU = 1, FONTS = 2, MARKS = 3, JUMP = 4, TEXT = 5, FAIL = 6, TOC = 7, PACE = 8,
            ASK = 9, FOUND = 10;

    private final TomeView app;
    final Book book;
    private final String platform = System.getProperty("microedition.platform");
    Font font, bold;
    /**
     * The book, which reads the volume's own font, when the volume has one and it is not damaged, else null; gl is
     * it while the reader draws with that font.
     */
    Book glyphs, gl;
    /** True while a paint only asks for the glyphs it will draw, so that each chunk is read once a paint. */
    private boolean collect;
    /** Font size, colour scheme, line spacing, side margins and what the status line counts, as the book saves them. */
    int size, scheme, spacing = 1, margins = 1, counts;
    /** False until the saved state is applied: a runtime may paint before the MIDlet has started. */
    boolean ready;
    /** Pages turn by themselves. */
    boolean auto;
    private int laidW = -1, laidH;

    int panel;
    String title;
    /** The panel's items, n of them: all, or for the chapters only those from base on that show. */
    String[] items;
    int n, base;
    int sel, top;
    /** The gauge's value: tenths of a percent for 跳转, seconds for 自动翻页. */
    int value;
    private boolean pick, tall;
    private String left, middle, body;
    private int wrapped; // the width a text panel's body was wrapped to

    // A short note over the page. Its time runs from when it is first drawn, so that a phone slow to show the
    // first page still shows it for as long as any other.
    String toast;
    int toastMs;
    static final long UNSHOWN = 0x7FFFFFFFFFFFFFFFL;
    long toastUntil = UNSHOWN;

    // The panel as last measured: where its sheet begins, its title row, rows and bar.
    private int sheet, hh, rh, shown, bar;
    // A finger on the screen: where it went down, the list's top then, whether it has moved.
    private int px, py, grab;
    private boolean dragged, gauged;

    Leaf(TomeView app) {
        this.app = app;
        book = new Book(this);
        setSize(1);
    }

    public int charWidth(char c, boolean heavy) {
        return cw(heavy ? bold : font, c);
    }

    // ---- the one way text is measured and drawn: the volume's glyphs while gl is set, else the phone's font f;
    // a character the glyphs lack is always the phone's. Bold is the cell drawn twice, a pixel apart.

    private int cw(Font f, char c) {
        int a = gl == null ? 0 : gl.advance(c);
        return a > 0 ? f == bold ? a + 1 : a : f.charWidth(c);
    }

    int sw(Font f, String s) {
        int x = 0;
        for (int i = s.length() - 1; i >= 0; i--) x += cw(f, s.charAt(i));
        return x;
    }

    int fh(Font f) {
        return gl == null ? f.getHeight() : gl.gh;
    }

    private void str(Graphics g, Font f, String s, int x, int y, int anchor) throws IOException {
        if (gl == null) {
            g.setFont(f);
            g.drawString(s, x, y, anchor);
        } else if (collect) {
            gl.want(s);
        } else {
            if (anchor != ANCHOR) x -= sw(f, s); // the right edge at x
            for (int i = 0; i < s.length(); i++) {
                char c = s.charAt(i);
                chr(g, f, c, x, y);
                x += cw(f, c);
            }
        }
    }

    private void chr(Graphics g, Font f, char c, int x, int y) throws IOException {
        int o = gl == null || c <= ' ' || c == '\u3000' ? -1 : gl.cell(c);
        if (o < 0) {
            if (c > ' ' && c != '\u3000') {
                g.setFont(f);
                g.drawChar(c, x, y, ANCHOR);
            }
            return;
        }
        // Each run of ink in a row of the cell, one rectangle a pixel high.
        byte[] b = gl.cells;
        int w = gl.gw, heavy = f == bold ? 1 : 0;
        for (int r = 0, i = 0; r < gl.gh; r++) {
            for (int a = -1, k = 0; k <= w; k++, i++) {
                if (k < w && (b[o + (i >> 3)] << (i & 7) & 0x80) != 0) {
                    if (a < 0) a = k;
                } else if (a >= 0) {
                    g.fillRect(x + a, y + r, k - a + heavy, 1);
                    a = -1;
                }
            }
            i--;
        }
    }

    public InputStream open(String name) {
        return getClass().getResourceAsStream(name);
    }

    /**
     * Size s: 0 to 2 the phone's small, medium and large, 3 on the volume's own sizes in their order; one the
     * volume does not carry is the phone's medium.
     */
    void setSize(int s) {
        gl = null;
        if (s > 2 && (glyphs == null || s - 3 >= glyphs.sizes)) s = 1;
        if (s > 2) {
            gl = glyphs;
            gl.use(s - 3, 65536);
        }
        size = s;
        s = s > 2 ? 1 : s; // the phone's font for what the glyphs lack
        font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[s]);
        bold = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, SIZES[s]);
        relay();
    }

    /** The next paint lays the page out again from its first character. */
    void relay() {
        laidW = -1;
    }

    /**
     * Shows a panel. With a left soft key its items can be chosen (the gauges' items are to read),
     * else they are lines of text; bookmarks take two lines each. Without a list it shows the book's
     * chapters, reading the titles as they come into view.
     */
    void open(int what, String head, String[] list, int chosen, String leftKey, String middleKey) {
        panel = what;
        title = head;
        items = list;
        n = list == null ? book.chapters : list.length;
        base = list == null ? -1 : 0;
        sel = chosen;
        top = 0;
        pick = leftKey != null && what != JUMP && what != PACE;
        tall = what == MARKS;
        body = null;
        left = leftKey;
        middle = middleKey;
    }

    /** Shows a text panel: its lines wrapped to the screen, again whenever the screen's width changes. */
    void text(int what, String head, String text) {
        open(what, head, new String[0], 0, null, null);
        body = text;
        wrapped = -1;
        wrap(getWidth());
    }

    private void wrap(int width) {
        if (body == null || width == wrapped) return;
        wrapped = width;
        Font f = ui();
        int w = width - 4 * MARGIN;
        String[] out = new String[body.length() + 1];
        int k = 0, a = 0, x = 0;
        for (int i = 0; i <= body.length(); i++) {
            char c = i < body.length() ? body.charAt(i) : '\n';
            int cw = c == '\n' ? 0 : cw(f, c);
            if (c == '\n' || x + cw > w && i > a) {
                out[k++] = body.substring(a, i);
                a = c == '\n' ? i + 1 : i;
                x = 0;
            }
            if (c != '\n') x += cw;
        }
        items = new String[k];
        System.arraycopy(out, 0, items, 0, k);
        n = k;
    }

    void close() {
        panel = PAGE;
        items = null;
        body = null;
    }

    private static Font ui() {
        return Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
    }

    private static Font small() {
        return Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
    }

    /** Height of the status line above the page. */
    int statusHeight() {
        return fh(small()) + 3;
    }

    int lineHeight() {
        int h = fh(font);
        return h + Rules.lineGap(h, spacing);
    }

    /** The panel's geometry on a screen h pixels high; lists of chapters, bookmarks and texts fill it. */
    private void measure(int h) {
        Font f = ui();
        hh = fh(f) + 4;
        rh = tall ? hh + fh(small()) + 2 : hh;
        bar = fh(small()) + 4;
        int room = h - hh - bar;
        shown = room / rh;
        boolean fill = panel == TOC || panel == MARKS || panel == TEXT || panel == FAIL;
        if (!fill && shown > n) shown = n;
        if (shown < 1) shown = 1;
        sheet = fill ? 0 : h - hh - shown * rh - bar;
        if (sheet < 0) sheet = 0;
        if (pick) {
            if (sel < top) top = sel;
            if (sel >= top + shown) top = sel - shown + 1;
        }
    }

    /** HH:MM, as the phone's clock says. */
    static String clock() {
        Calendar c = Calendar.getInstance();
        int h = c.get(Calendar.HOUR_OF_DAY), m = c.get(Calendar.MINUTE);
        return (h < 10 ? "0" : "") + h + (m < 10 ? ":0" : ":") + m;
    }

    public void paint(Graphics g) {
        synchronized (book) {
            try {
                if (gl != null) { // a first pass asks for the glyphs, read chunk by chunk before they are drawn
                    collect = true;
                    draw(g);
                    collect = false;
                    gl.fetch();
                }
                draw(g);
            } catch (Throwable e) { // show why, on this very paint; damaged glyphs give way to the phone's fonts
                collect = false;
                if (gl != null && Book.BAD_FONT.equals(e.getMessage())) {
                    gl.dropFont();
                    glyphs = null;
                    setSize(1);
                    app.note(Book.BAD_FONT, 2 * TomeView.NOTE_MS);
                } else {
                    app.fail(e);
                }
                try {
                    draw(g);
                } catch (Throwable again) {
                }
            }
        }
    }

    private void draw(Graphics g) throws IOException {
        int w = getWidth(), h = getHeight();
        int paper = Look.colour(scheme, 0), ink = Look.colour(scheme, 1), dim = Look.colour(scheme, 2);
        g.setColor(paper);
        g.fillRect(0, 0, w, h);
        if (!ready) return;
        wrap(w);
        if (panel != PAGE) measure(h);
        if (panel == PAGE || sheet > 0) drawPage(g, w, h, ink, dim);
        if (panel != PAGE) drawPanel(g, w, h, paper, ink, dim);
    }

    private void drawPage(Graphics g, int w, int h, int ink, int dim) throws IOException {
        int top = statusHeight();
        if (w != laidW || h != laidH) {
            laidW = w;
            laidH = h;
            book.fit(w, (h - top - MARGIN) / lineHeight(), margins);
            book.show(book.start);
        }
        Font small = small();
        g.setColor(dim);
        int m = book.margin, x = w - m, gap = fh(small) / 2;
        str(g, small, clock(), x, 1, Graphics.TOP | Graphics.RIGHT);
        x -= sw(small, "00:00") + gap;
        String where = book.finding() ? "查找 " + Rules.percent(book.permille(book.sought))
                : (auto ? "自动 " : "") + (counts > 0 ? book.chapterPages() : Rules.percent(book.pagePermille()));
        if (x - sw(small, where) < m) where = ""; // large glyphs on a narrow screen: the clock alone
        str(g, small, where, x, 1, Graphics.TOP | Graphics.RIGHT);
        x -= sw(small, where) + gap;
        str(g, small, fit(small, book.statusTitle(), x - m), m, 1, ANCHOR);
        g.drawLine(0, top - 2, w, top - 2);

        int lh = lineHeight();
        for (int i = 0; i < book.count; i++) {
            String s = book.lines[i];
            int k = book.kind[i];
            Font f = (k & Book.HEAD) != 0 ? bold : font;
            g.setColor((k & (Book.TAIL | Book.LEAD)) != 0 ? dim : ink);
            if (collect) {
                gl.want(s);
                continue;
            }
            int[] xs = book.place(i);
            for (int j = 0, y = top + i * lh; j < s.length(); j++) {
                char c = s.charAt(j);
                int p = book.from[i] + j - book.hit, at = m + xs[j];
                chr(g, f, c, at, y);
                if (p >= 0 && p < book.word.length() && (k & Book.LEAD) == 0) { // the word found
                    g.fillRect(at, y + lh - 2, cw(f, c), 2);
                }
            }
        }
        String t = toast; // the reader's thread lets it go without the lock
        if (t != null && panel == PAGE) {
            if (toastUntil == UNSHOWN) toastUntil = System.currentTimeMillis() + toastMs;
            Font f = ui();
            int tw = sw(f, t) + 8, th = fh(f) + 6, ty = h - th - 4;
            g.setColor(Look.colour(scheme, 0));
            g.fillRect((w - tw) / 2, ty, tw, th);
            g.setColor(ink);
            g.drawRect((w - tw) / 2, ty, tw - 1, th - 1);
            str(g, f, t, (w - tw) / 2 + 4, ty + 3, ANCHOR);
        }
    }

    /**
     * s, or as much of it as fits in room pixels followed by "…" (no blank before it). The mark of a
     * chapter carried over from the volume before, "（续）", is kept at the end.
     */
    String fit(Font f, String s, int room) {
        String t = s, tail = s.endsWith("（续）") ? "…（续）" : "…";
        for (int k = s.length() - tail.length() + 1; k > 0 && sw(f, t) > room; ) {
            do k--;
            while (k > 0 && (s.charAt(k - 1) == ' ' || s.charAt(k - 1) == '\u3000'));
            t = s.substring(0, k) + tail;
        }
        return t;
    }

    private void drawPanel(Graphics g, int w, int h, int paper, int ink, int dim) throws IOException {
        Font f = ui(), s = small();
        int m = 2 * MARGIN, y = sheet;
        g.setColor(paper);
        g.fillRect(0, y, w, h - y);
        g.setColor(ink);
        if (y > 0) g.drawLine(0, y, w, y);
        str(g, f, fit(f, title, w - 2 * m), m, y + 2, ANCHOR);
        if (panel == TOC) str(g, f, (sel + 1) + " / " + n, w - m, y + 2, Graphics.TOP | Graphics.RIGHT);
        g.setColor(dim);
        g.drawLine(0, y + hh - 1, w, y + hh - 1);
        if (panel == TOC && base != top) {
            items = book.titles(top, shown);
            base = top;
        }
        y += hh;
        int here = book.pageChapter();
        for (int i = top; i < n && i < top + shown; i++, y += rh) {
            int fg = ink, note = dim;
            if (pick && i == sel) {
                g.setColor(ink);
                g.fillRect(0, y, w, rh);
                fg = note = paper;
            }
            String it = items[i - base];
            int nl = it.indexOf('\n'), room = w - 2 * m;
            g.setColor(fg);
            if (panel == TOC) { // where each chapter begins, so that titles alike are told apart; the chapter read marked
                String at = Rules.percent(book.permille(book.at[i]));
                str(g, f, at, w - m, y + 2, Graphics.TOP | Graphics.RIGHT);
                room -= sw(f, at) + m;
                if (i == here) g.fillRect(0, y + 2, MARGIN, hh - 4);
            }
            str(g, f, fit(f, nl < 0 ? it : it.substring(0, nl), room), m, y + 2, ANCHOR);
            if (nl >= 0) {
                g.setColor(note);
                str(g, s, fit(s, it.substring(nl + 1), w - 2 * m), m, y + hh, ANCHOR);
            }
        }
        g.setColor(ink);
        if (panel == JUMP || panel == PACE) { // the gauge, in the row under the figure
            int gy = sheet + hh + rh + rh / 2 - 4, gw = w - 4 * m;
            g.drawRect(2 * m, gy, gw - 1, 7);
            g.fillRect(2 * m, gy, panel == JUMP ? gw * value / 1000 : gw * (value - Book.FASTEST)
                    / (Book.SLOWEST - Book.FASTEST), 8);
        }
        if (top > 0 || top + shown < n) { // a scroll bar when not everything shows
            int all = shown * rh;
            g.fillRect(w - 3, sheet + hh + all * top / n, 3, all * shown / n + 1);
        }
        y = h - bar;
        g.setColor(dim);
        g.drawLine(0, y, w, y);
        g.setColor(ink);
        y += 2;
        if (left != null) str(g, s, left, m, y, ANCHOR);
        if (middle != null) str(g, s, middle, (w - sw(s, middle)) / 2, y, ANCHOR);
        str(g, s, panel == FAIL ? "退出" : "返回", w - m, y, Graphics.TOP | Graphics.RIGHT);
    }

    // ---- keys

    public void keyPressed(int key) {
        synchronized (book) {
            key(key, false);
        }
        repaint();
    }

    public void keyRepeated(int key) {
        synchronized (book) {
            key(key, true);
        }
        repaint();
    }

    /** Sorts a key into an action; digits go by key code, as some phones map them to games. */
    private void key(int key, boolean repeat) {
        try {
            if (app.stop()) return;
            toast = null;
            int game = 0;
            try {
                game = getGameAction(key);
            } catch (IllegalArgumentException e) {
            }
            int a = key == KEY_NUM2 ? Look.UP : key == KEY_NUM8 ? Look.DOWN : key == KEY_NUM4 ? Look.LEFT
                    : key == KEY_NUM6 ? Look.RIGHT : key == KEY_NUM5 ? Look.OK : key == KEY_NUM0 && panel != PAGE
                    ? Look.BACK : key >= KEY_NUM0 && key <= KEY_NUM9 || key == KEY_STAR || key == KEY_POUND ? 0
                    : Look.action(platform, key, game);
            if (panel != PAGE) {
                act(a, key, repeat);
            } else if (a >= Look.UP && a <= Look.RIGHT) {
                app.turn(a == Look.UP || a == Look.LEFT ? -1 : 1);
            } else if (!repeat) {
                if (a == Look.OK) app.menu(0);
                else if (key == KEY_NUM7 || key == KEY_NUM9) app.tenth(key == KEY_NUM9 ? 1 : -1);
                else if (key == KEY_NUM1 || key == KEY_NUM3) app.turn(key == KEY_NUM3 ? 2 : -2);
                else if (key == KEY_NUM0) app.mark();
                else if (key == KEY_STAR) app.font((size + 1) % (glyphs == null ? 3 : 3 + glyphs.sizes));
                else if (key == KEY_POUND) app.scheme();
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }

    /** What an action does in a panel, from a key or from a tap on the bar. */
    private void act(int a, int key, boolean repeat) throws IOException {
        measure(getHeight());
        if (panel == FAIL) {
            if ((a == Look.OK || a == Look.BACK) && !repeat) app.exit();
        } else if (a == Look.BACK) { // held, or as MicroEmulator sends a soft key's first press after its editor's command
            app.back(panel);
        } else if (panel == JUMP || panel == PACE) {
            int big = panel == JUMP ? 100 : 5, step = panel == JUMP ? 10 : 1;
            app.gauge(panel, value + (a == Look.UP ? -big : a == Look.DOWN ? big : a == Look.LEFT ? -step
                    : a == Look.RIGHT ? step : 0), a == Look.OK && !repeat);
        } else if (a == Look.OK) {
            if (pick && !repeat) app.chose(panel, sel);
        } else if (key == KEY_POUND) {
            if (panel == MARKS && !repeat) app.ask(sel);
        } else if (a != 0) {
            int step = a == Look.UP ? -1 : a == Look.DOWN ? 1 : a == Look.LEFT ? -shown : shown;
            int last = n - (pick ? 1 : shown);
            if (last < 0) last = 0;
            if (pick) {
                sel += step;
                if (sel < 0) sel = a == Look.UP ? last : 0; // wraps only a step at the ends
                else if (sel > last) sel = a == Look.DOWN ? 0 : last;
            } else {
                top += step;
                if (top > last) top = last;
                if (top < 0) top = 0;
            }
        }
    }

    // ---- touch

    /** Whether y is on the gauge's row of a gauge panel. */
    private boolean onGauge(int y) {
        return (panel == JUMP || panel == PACE) && y >= sheet + hh + rh && y < sheet + hh + 2 * rh;
    }

    private void gauge(int x) throws IOException {
        int m = 4 * MARGIN, gw = getWidth() - 2 * m, v = x - m < 0 ? 0 : x - m > gw ? gw : x - m;
        app.gauge(panel, panel == JUMP ? v * 1000 / gw : Book.FASTEST + (v * (Book.SLOWEST - Book.FASTEST) + gw / 2)
                / gw, false);
    }

    public void pointerPressed(int x, int y) {
        synchronized (book) {
            touch(0, x, y);
        }
        repaint();
    }

    public void pointerDragged(int x, int y) {
        synchronized (book) {
            touch(1, x, y);
        }
        repaint();
    }

    public void pointerReleased(int x, int y) {
        synchronized (book) {
            touch(2, x, y);
        }
        repaint();
    }

    /**
     * A finger goes down (0), moves (1) or comes up (2). Down on a gauge sets it, and so does moving
     * there; moving a list scrolls it without choosing. Coming up is a tap, or the end of a drag: on the
     * page as Look.touch says; in a panel a tap chooses an item, the bar's thirds are its soft keys, and
     * outside the panel is the page.
     */
    private void touch(int what, int x, int y) {
        try {
            int w = getWidth(), h = getHeight();
            measure(h);
            if (what == 0) {
                px = x;
                py = y;
                grab = top;
                dragged = false;
                gauged = onGauge(y);
                if (gauged && !app.stop()) gauge(x);
                return;
            }
            if (what == 1) {
                if (!dragged && Math.abs(x - px) + Math.abs(y - py) <= w / 30 + 2) return;
                dragged = true;
                if (gauged) {
                    gauge(x);
                } else if (panel != PAGE && panel != FAIL) { // the list follows the finger
                    int last = n - shown;
                    top = grab - (y - py) / rh;
                    if (top > last) top = last;
                    if (top < 0) top = 0;
                    if (sel < top) sel = top;
                    if (sel >= top + shown) sel = top + shown - 1;
                }
                return;
            }
            if (gauged || app.stop()) return;
            toast = null;
            if (panel == PAGE) {
                int a = Look.touch(w, h, statusHeight(), px, py, x, y, dragged);
                if (a == Look.PREV || a == Look.NEXT) app.turn(a == Look.NEXT ? 1 : -1);
                else if (a == Look.MENU) app.menu(0);
                else if (a == Look.CHAPTERS) app.act(TomeView.TOC);
            } else if (!dragged) {
                if (y < sheet) {
                    close();
                } else if (y >= h - bar) {
                    act(x < w / 3 ? Look.OK : x >= w - w / 3 ? Look.BACK : 0, middle != null ? KEY_POUND : 0, false);
                } else if (pick && y >= sheet + hh) {
                    int i = top + (y - sheet - hh) / rh;
                    if (i < n && i < top + shown) {
                        sel = i;
                        app.chose(panel, i);
                    }
                }
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }

    // ---- the runtime

    /** The screen changed size (runtimes that know of it say so): the next paint lays the page out again. */
    public void sizeChanged(int w, int h) {
        laidW = -1;
        repaint();
    }

    public void hideNotify() {
        app.save(true);
    }
}
