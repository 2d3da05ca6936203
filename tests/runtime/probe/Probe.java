import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * The expected picture of a page: the reader's own Book lays the volume out and says where each
 * character goes, and this canvas draws its lines and status line as plainly as possible, at the
 * geometry the reader's page uses, in the reader's colours, with no menu, no store and no commands. A
 * page the reader shows must be pixel-identical to this one (the clock may differ by a minute).
 *
 * The resource /p holds what to show first, one ASCII word: the font size (0 small, 1 medium,
 * 2 large, 3 on the volume's own sizes in their order, drawn pixel by pixel from its glyphs), the colour scheme (0 day,
 * 1 night, 2 eye care), then optionally Mabc: line spacing a and margins b (0 tight or narrow, 1 medium, 2 loose or
 * wide; both 1 without it) and what the status line counts c (0 the volume's percent, 1 the chapter's pages), then
 * optional moves: L the last page, Jnn a jump to nn%, Cn the page that begins with the heading of chapter n (counted
 * from 0; C-1 is the last), SWxHxN the page laid out again at this screen's size from where the page N pages from the
 * start begins on a W x H screen. Keys move as on the reader's page: 2 4 up left back a page, 8 6 down
 * right on, 7 9 a tenth, 1 3 a chapter, * the next font size, # the next scheme; and 5 jumps to 50%.
 */
public class Probe extends MIDlet {
    public void startApp() {
        try {
            Page p = new Page(this);
            Display.getDisplay(this).setCurrent(p);
            p.ready = true;
            p.repaint();
        } catch (Throwable e) {
            throw new RuntimeException("Probe failed: " + e);
        }
    }

    public void pauseApp() {}

    public void destroyApp(boolean unconditional) {}
}

final class Page extends Canvas implements Host {
    private static final int[] SIZES = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};
    private final Book book = new Book(this);
    private Font font, bold;
    private Book glyphs, gl; // the book, when the volume carries its own font
    private int size, scheme, spacing = 1, margins = 1, counts;
    private String moves;
    private int laidW = -1;
    boolean ready;

    Page(Probe app) throws Exception {
        InputStream in = getClass().getResourceAsStream("/p");
        StringBuffer b = new StringBuffer();
        for (int c; (c = in.read()) > ' '; ) b.append((char) c);
        String s = b.toString();
        size = s.charAt(0) - '0';
        scheme = s.charAt(1) - '0';
        moves = s.substring(2);
        if (moves.startsWith("M")) {
            spacing = moves.charAt(1) - '0';
            margins = moves.charAt(2) - '0';
            counts = moves.charAt(3) - '0';
            moves = moves.substring(4);
        }
        glyphs = book.font() ? book : null;
        fonts();
        book.describe(getClass().getResourceAsStream("/0"));
        book.readVolumeEntry(getClass().getResourceAsStream("/3"));
        book.open();
        book.list();
    }

    private void fonts() {
        gl = null;
        if (size > 2) {
            gl = glyphs;
            gl.use(size - 3, 65536);
        }
        font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[size > 2 ? 1 : size]);
        bold = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, SIZES[size > 2 ? 1 : size]);
    }

    public int charWidth(char c, boolean heavy) {
        int a = gl == null ? 0 : gl.advance(c);
        return a > 0 ? heavy ? a + 1 : a : (heavy ? bold : font).charWidth(c);
    }

    private int width(Font f, String s) {
        int x = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            int a = gl == null ? 0 : gl.advance(c);
            x += a > 0 ? a : f.charWidth(c);
        }
        return x;
    }

    /** c with its top left corner at (x, y): each pixel of ink of its glyph, twice a pixel apart when heavy. */
    private void put(Graphics g, Font f, char c, int x, int y, boolean heavy) throws java.io.IOException {
        if (c <= ' ' || c == '\u3000') return;
        int o = gl == null ? -1 : gl.cell(c);
        if (o < 0) {
            g.setFont(f);
            g.drawChar(c, x, y, Graphics.TOP | Graphics.LEFT);
            return;
        }
        for (int py = 0; py < gl.gh; py++) {
            for (int px = 0; px < gl.gw; px++) {
                int i = py * gl.gw + px;
                if ((gl.cells[o + (i >> 3)] << (i & 7) & 0x80) != 0) g.fillRect(x + px, y + py, heavy ? 2 : 1, 1);
            }
        }
    }

    private void text(Graphics g, Font f, String s, int x, int y) throws java.io.IOException {
        for (int i = 0; i < s.length(); i++) {
            put(g, f, s.charAt(i), x, y, false);
            x += width(f, s.substring(i, i + 1));
        }
    }

    public InputStream open(String name) {
        return getClass().getResourceAsStream(name);
    }

    public void paint(Graphics g) {
        if (!ready) return;
        try {
            int w = getWidth(), h = getHeight();
            Font small = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
            int fh = gl == null ? font.getHeight() : gl.gh, sh = gl == null ? small.getHeight() : gl.gh;
            int top = sh + 3, lh = fh + Rules.lineGap(fh, spacing);
            if (laidW != w) {
                laidW = w;
                book.fit(w, (h - top - 2) / lh, margins);
                book.show(book.start);
                if (moves.startsWith("L")) book.jump(1000);
                if (moves.startsWith("J")) book.jump(10 * Integer.parseInt(moves.substring(1)));
                if (moves.startsWith("S")) {
                    int x = moves.indexOf('x'), y = moves.indexOf('x', x + 1);
                    book.fit(Integer.parseInt(moves.substring(1, x)),
                            (Integer.parseInt(moves.substring(x + 1, y)) - top - 2) / lh, margins);
                    book.show(0);
                    for (int i = Integer.parseInt(moves.substring(y + 1)); i > 0; i--) book.next();
                    book.fit(w, (h - top - 2) / lh, margins);
                    book.show(book.start);
                }
                if (moves.startsWith("C")) {
                    int c = Integer.parseInt(moves.substring(1));
                    book.turnTo(book.at[c < 0 ? book.chapters + c : c]);
                }
                moves = "";
            }
            int dim = Look.colour(scheme, 2), m = book.margin, gap = sh / 2;
            g.setColor(Look.colour(scheme, 0));
            g.fillRect(0, 0, w, h);
            // The status line: the clock at the right, the position before it, the chapter's title at the
            // left, cut to whole characters and "…" (no blank before it); a chapter carried over keeps its
            // "（续）" at the end.
            g.setColor(dim);
            java.util.Calendar now = java.util.Calendar.getInstance();
            int hh = now.get(java.util.Calendar.HOUR_OF_DAY), mm = now.get(java.util.Calendar.MINUTE);
            String clock = (hh < 10 ? "0" : "") + hh + (mm < 10 ? ":0" : ":") + mm;
            text(g, small, clock, w - m - width(small, clock), 1);
            int x = w - m - width(small, "00:00") - gap;
            String pct = counts > 0 ? book.chapterPages() : Rules.percent(book.pagePermille());
            if (x - width(small, pct) < m) pct = ""; // no room left of the clock
            text(g, small, pct, x - width(small, pct), 1);
            x -= width(small, pct) + gap;
            String name = book.statusTitle(), shown = name, tail = name.endsWith("（续）") ? "…（续）" : "…";
            for (int k = name.length() - tail.length() + 1; k > 0 && width(small, shown) > x - m; ) {
                do k--;
                while (k > 0 && (name.charAt(k - 1) == ' ' || name.charAt(k - 1) == '\u3000'));
                shown = name.substring(0, k) + tail;
            }
            text(g, small, shown, m, 1);
            g.drawLine(0, top - 2, w, top - 2);
            // Each character where the layout puts it: headings bold, the closing and opening lines dimmer.
            for (int i = 0; i < book.count; i++) {
                boolean heavy = (book.kind[i] & Book.HEAD) != 0;
                g.setColor(Look.colour(scheme, (book.kind[i] & (Book.TAIL | Book.LEAD)) != 0 ? 2 : 1));
                int[] xs = book.place(i);
                String s = book.lines[i];
                for (int j = 0; j < s.length(); j++) put(g, heavy ? bold : font, s.charAt(j), m + xs[j], top + i * lh, heavy);
            }
        } catch (Throwable e) {
            throw new RuntimeException("Probe failed: " + e);
        }
    }

    public void keyPressed(int key) {
        try {
            int game = 0;
            try {
                game = getGameAction(key);
            } catch (IllegalArgumentException e) {
            }
            if (key == KEY_NUM8 || key == KEY_NUM6 || key < KEY_NUM0 && key != KEY_STAR && key != KEY_POUND
                    && (game == DOWN || game == RIGHT)) {
                book.next();
            } else if (key == KEY_NUM2 || key == KEY_NUM4 || key < KEY_NUM0 && key != KEY_STAR && key != KEY_POUND
                    && (game == UP || game == LEFT)) {
                book.prev();
            } else if (key == KEY_NUM9 || key == KEY_NUM7) {
                book.tenth(key == KEY_NUM9 ? 1 : -1);
            } else if (key == KEY_NUM3 || key == KEY_NUM1) {
                book.chapter(key == KEY_NUM3 ? 2 : -2);
            } else if (key == KEY_STAR) {
                size = (size + 1) % (glyphs == null ? 3 : 3 + glyphs.sizes);
                fonts();
                laidW = -1;
            } else if (key == KEY_POUND) {
                scheme = (scheme + 1) % 3;
            } else if (key == KEY_NUM5) {
                book.jump(500);
            }
            repaint();
        } catch (Throwable e) {
            throw new RuntimeException("Probe failed: " + e);
        }
    }
}
