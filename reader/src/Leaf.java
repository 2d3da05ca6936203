import java.io.IOException;
import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;

/**
 * The one screen of the reader: the page with its status line, or a panel drawn over it (a list to
 * choose from, a text to read, the jump gauge, the chapters). Everything is drawn here and driven by keys alone,
 * so no runtime's own command bar, list or dialog is ever needed; TomeView decides what a choice
 * does. The canvas carries no commands: a runtime that would draw a bar for them then covers nothing.
 */
final class Leaf extends Canvas implements Host {
    private static final int[] SIZES = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};
    private static final int MARGIN = 2;

    /** Panels; 0 is the page. A panel lists items and may let the reader pick one. */
    static final int PAGE = 0, MENU = 1, FONTS = 2, MARKS = 3, JUMP = 4, TEXT = 5, FAIL = 6, TOC = 7;

    private final TomeView app;
    final Book book;
    Font font;
    int size;
    boolean night;
    /** False until the saved state is applied: a runtime may paint before the MIDlet has started. */
    boolean ready;
    private int laidW = -1, laidH;

    int panel;
    String title;
    /** The panel's items, n of them: all, or for the chapters only those from base on that show. */
    String[] items;
    int n, base;
    int sel, top;
    private boolean pick;
    private String left, middle;

    String toast;
    long toastUntil;

    Leaf(TomeView app) {
        this.app = app;
        book = new Book(this);
        setSize(1);
    }

    public int charWidth(char c) {
        return font.charWidth(c);
    }

    public InputStream open(String name) {
        return getClass().getResourceAsStream(name);
    }

    void setSize(int s) {
        size = s;
        font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[s]);
        laidW = -1;
        repaint();
    }

    /**
     * Shows a panel; pick says whether items can be chosen (else they are lines of text to read).
     * Without a list it shows the book's chapters, reading the titles as they come into view.
     */
    void open(int what, String head, String[] list, int chosen, boolean choose, String leftKey, String middleKey) {
        panel = what;
        title = head;
        items = list;
        n = list == null ? book.chapters : list.length;
        base = list == null ? -1 : 0;
        sel = chosen;
        top = 0;
        pick = choose;
        left = leftKey;
        middle = middleKey;
        repaint();
    }

    /** Shows a text panel: its lines wrapped to the screen, scrolled by keys. */
    void text(int what, String head, String body) {
        Font f = ui();
        int w = getWidth() - 4 * MARGIN;
        String[] out = new String[body.length() + 1];
        int k = 0, a = 0, x = 0;
        for (int i = 0; i <= body.length(); i++) {
            char c = i < body.length() ? body.charAt(i) : '\n';
            int cw = c == '\n' ? 0 : f.charWidth(c);
            if (c == '\n' || x + cw > w && i > a) {
                out[k++] = body.substring(a, i);
                a = c == '\n' ? i + 1 : i;
                x = 0;
            }
            if (c != '\n') x += cw;
        }
        String[] lines = new String[k];
        System.arraycopy(out, 0, lines, 0, k);
        open(what, head, lines, 0, false, null, null);
    }

    void close() {
        panel = PAGE;
        items = null;
        repaint();
    }

    private static Font ui() {
        return Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
    }

    private static Font small() {
        return Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
    }

    /** Height of the status line above the page. */
    static int statusHeight() {
        return small().getHeight() + 3;
    }

    int lineHeight() {
        // Some runtimes give the point size as the height: leave room between lines.
        return font.getHeight() + 2;
    }

    private int rowHeight() {
        return ui().getHeight() + 4;
    }

    /** Rows of items a panel shows at once. */
    private int rows() {
        int r = (getHeight() - 2 * rowHeight() - small().getHeight()) / rowHeight();
        return r < 1 ? 1 : r;
    }

    public void paint(Graphics g) {
        try {
            int w = getWidth(), h = getHeight();
            int paper = night ? 0x000000 : 0xFFFFFF, ink = night ? 0xB4B4B4 : 0x000000;
            g.setColor(paper);
            g.fillRect(0, 0, w, h);
            if (!ready) return;
            if (panel != PAGE) {
                drawPanel(g, w, h, paper, ink);
                return;
            }
            int top = statusHeight();
            if (w != laidW || h != laidH) {
                laidW = w;
                laidH = h;
                book.frame(w - 2 * MARGIN, (h - top - MARGIN) / lineHeight());
                book.show(book.start);
            }
            Font small = small();
            g.setFont(small);
            g.setColor(0x808080);
            String pct = book.percent() + "%";
            int pw = small.stringWidth(pct);
            g.drawString(pct, w - MARGIN, 1, Graphics.TOP | Graphics.RIGHT);
            g.drawString(fit(small, book.heading(), w - pw - 4 * MARGIN), MARGIN, 1, Graphics.TOP | Graphics.LEFT);
            g.drawLine(0, top - 2, w, top - 2);

            g.setFont(font);
            g.setColor(ink);
            int lh = lineHeight();
            String[] lines = book.lines; // the saver's thread may repaint while a key lays out a page
            for (int i = 0; i < book.count && i < lines.length; i++) {
                if (lines[i] != null) g.drawString(lines[i], MARGIN, top + i * lh, Graphics.TOP | Graphics.LEFT);
            }
            if (toast != null) {
                Font f = ui();
                int tw = 8, th = f.getHeight() + 6, ty = h - th - 4;
                for (int i = 0; i < toast.length(); i++) tw += f.charWidth(toast.charAt(i));
                g.setColor(paper);
                g.fillRect((w - tw) / 2, ty, tw, th);
                g.setColor(ink);
                g.drawRect((w - tw) / 2, ty, tw - 1, th - 1);
                g.setFont(f);
                g.drawString(toast, (w - tw) / 2 + 4, ty + 3, Graphics.TOP | Graphics.LEFT);
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }

    /**
     * s, or as much of it as fits in room pixels followed by "…" (no blank before it). The mark of a
     * chapter carried over from the volume before, "（续）", is kept at the end.
     */
    static String fit(Font f, String s, int room) {
        String t = s, tail = s.endsWith("（续）") ? "…（续）" : "…";
        for (int k = s.length() - tail.length() + 1; k > 0 && f.stringWidth(t) > room; ) {
            do k--;
            while (k > 0 && (s.charAt(k - 1) == ' ' || s.charAt(k - 1) == '\u3000'));
            t = s.substring(0, k) + tail;
        }
        return t;
    }

    private void drawPanel(Graphics g, int w, int h, int paper, int ink) throws IOException {
        Font f = ui();
        int rh = rowHeight();
        g.setFont(f);
        g.setColor(ink);
        g.drawString(title, MARGIN, 2, Graphics.TOP | Graphics.LEFT);
        g.drawLine(0, rh - 1, w, rh - 1);
        int rows = rows();
        if (pick) {
            if (sel < top) top = sel;
            if (sel >= top + rows) top = sel - rows + 1;
        }
        if (panel == TOC && base != top) {
            items = book.titles(top, rows);
            base = top;
        }
        for (int i = top; i < n && i < top + rows; i++) {
            int y = rh + (i - top) * rh;
            if (pick && i == sel) {
                g.fillRect(0, y, w, rh);
                g.setColor(paper);
            }
            g.drawString(fit(f, items[i - base], w - 4 * MARGIN), 2 * MARGIN, y + 2,
                    Graphics.TOP | Graphics.LEFT);
            g.setColor(ink);
        }
        if (panel == JUMP) { // the gauge, under the figure
            int y = 3 * rh / 2 + f.getHeight() + 2;
            g.drawRect(4 * MARGIN, y, w - 8 * MARGIN - 1, 7);
            g.fillRect(4 * MARGIN, y, (w - 8 * MARGIN) * sel / 100, 8);
        }
        if (top > 0 || top + rows < n) { // a scroll bar when not everything shows
            int bar = rows * rh, y = rh + bar * top / n;
            g.fillRect(w - 2, y, 2, bar * rows / n + 1);
        }
        Font s = small();
        g.setFont(s);
        int y = h - s.getHeight() - 1;
        g.drawLine(0, y - 2, w, y - 2);
        if (left != null) g.drawString(left, MARGIN, y, Graphics.TOP | Graphics.LEFT);
        if (middle != null) g.drawString(middle, w / 2, y, Graphics.TOP | Graphics.HCENTER);
        g.drawString(panel == FAIL ? "退出" : "返回", w - MARGIN, y, Graphics.TOP | Graphics.RIGHT);
    }

    public void keyPressed(int key) {
        key(key, false);
    }

    public void keyRepeated(int key) {
        key(key, true);
    }

    /** Sorts a key into a move or a command; digits go by key code, as some phones map them to games. */
    private void key(int key, boolean repeat) {
        try {
            int game = 0;
            try {
                game = getGameAction(key);
            } catch (IllegalArgumentException e) {
            }
            int move = 0; // -1 back or up, 1 forward or down, -2 / 2 the bigger step
            if (key == KEY_NUM2) move = -1;
            else if (key == KEY_NUM8) move = 1;
            else if (key == KEY_NUM4) move = -2;
            else if (key == KEY_NUM6) move = 2;
            else if (key >= KEY_NUM0 && key <= KEY_NUM9 || key == KEY_STAR || key == KEY_POUND) move = 0;
            else if (game == UP) move = -1;
            else if (game == DOWN) move = 1;
            else if (game == LEFT) move = -2;
            else if (game == RIGHT) move = 2;
            boolean menu = key == -6 || key == -21 || key == KEY_NUM5 || game == FIRE && key != KEY_NUM5;
            boolean back = key == -7 || key == -22 || key == KEY_NUM5;
            toast = null;
            if (panel == PAGE) {
                if (move != 0) app.turn(move > 0 ? 1 : -1);
                else if (repeat) return;
                else if (menu) app.menu();
                else if (key == KEY_NUM7 || key == KEY_NUM9) app.tenth(key == KEY_NUM9 ? 1 : -1);
                else if (key == KEY_NUM1 || key == KEY_NUM3) app.turn(key == KEY_NUM3 ? 2 : -2);
                else if (key == KEY_NUM0) app.mark();
                else if (key == KEY_STAR) app.font((size + 1) % 3);
                else if (key == KEY_POUND) app.night();
                repaint();
                return;
            }
            if (panel == FAIL) {
                if ((menu || back) && !repeat) app.exit();
                return;
            }
            if (back && !repeat) {
                close();
            } else if (panel == JUMP) {
                int p = sel + (move == 1 || move == -1 ? 10 * move : move / 2);
                app.jumpTo(p < 0 ? 0 : p > 100 ? 100 : p, menu && !repeat);
            } else if (menu && !repeat) {
                if (pick) app.chose(panel, sel);
            } else if (key == KEY_POUND && panel == MARKS && !repeat) {
                app.unmark(sel);
            } else if (move != 0) {
                int step = move == 1 || move == -1 ? move : move / 2 * rows();
                int last = n - (pick ? 1 : rows());
                if (last < 0) last = 0;
                if (pick) {
                    sel += step;
                    if (sel < 0) sel = move == -1 ? last : 0; // wraps only a step at the ends
                    else if (sel > last) sel = move == 1 ? 0 : last;
                } else {
                    top += step;
                    if (top > last) top = last;
                    if (top < 0) top = 0;
                }
                repaint();
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }
}
