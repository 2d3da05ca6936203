import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * The expected picture of a page: the reader's own Book lays the volume out, and this canvas draws
 * its lines and status line as plainly as possible, at the geometry the reader's page uses, with no
 * menu, no store and no commands. A page the reader shows must be pixel-identical to this one.
 *
 * The resource /p holds what to show first, one ASCII word: the font size (0 small, 1 medium,
 * 2 large), 0 or 1 for night, then optional moves: L the last page, Jnn a jump to nn%, Cn the page
 * that begins with the heading of chapter n (counted from 0; C-1 is the last). Keys move as on the
 * reader's page: 2 4 up left back a page, 8 6 down right on, 7 9 a tenth, 1 3 a chapter, * the next
 * font size, # night or day.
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
    private Font font;
    private int size;
    private boolean night;
    private String moves;
    private int laidW = -1;
    boolean ready;

    Page(Probe app) throws Exception {
        InputStream in = getClass().getResourceAsStream("/p");
        StringBuffer b = new StringBuffer();
        for (int c; (c = in.read()) > ' '; ) b.append((char) c);
        String s = b.toString();
        size = s.charAt(0) - '0';
        night = s.charAt(1) == '1';
        moves = s.substring(2);
        font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[size]);
        book.describe(getClass().getResourceAsStream("/0"));
        book.open();
        book.list();
    }

    public int charWidth(char c) {
        return font.charWidth(c);
    }

    public InputStream open(String name) {
        return getClass().getResourceAsStream(name);
    }

    public void paint(Graphics g) {
        if (!ready) return;
        try {
            int w = getWidth(), h = getHeight();
            Font small = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
            int top = small.getHeight() + 3, lh = font.getHeight() + 2;
            if (laidW != w) {
                laidW = w;
                book.frame(w - 4, (h - top - 2) / lh);
                book.show(book.start);
                if (moves.startsWith("L")) book.jump(100);
                if (moves.startsWith("J")) book.jump(Integer.parseInt(moves.substring(1)));
                if (moves.startsWith("C")) {
                    int c = Integer.parseInt(moves.substring(1));
                    book.turnTo(book.at[c < 0 ? book.chapters + c : c]);
                }
                moves = "";
            }
            g.setColor(night ? 0x000000 : 0xFFFFFF);
            g.fillRect(0, 0, w, h);
            g.setFont(small);
            g.setColor(0x808080);
            String pct = book.percent() + "%";
            g.drawString(pct, w - 2, 1, Graphics.TOP | Graphics.RIGHT);
            // The chapter's title or the volume's name, cut to whole characters and "…" (no blank before it)
            // to leave room for the figure; a chapter carried over keeps its "（续）" at the end.
            String name = book.heading(), shown = name, tail = name.endsWith("（续）") ? "…（续）" : "…";
            for (int k = name.length() - tail.length() + 1;
                    k > 0 && small.stringWidth(shown) > w - small.stringWidth(pct) - 8; ) {
                do k--;
                while (k > 0 && (name.charAt(k - 1) == ' ' || name.charAt(k - 1) == '\u3000'));
                shown = name.substring(0, k) + tail;
            }
            g.drawString(shown, 2, 1, Graphics.TOP | Graphics.LEFT);
            g.drawLine(0, top - 2, w, top - 2);
            g.setFont(font);
            g.setColor(night ? 0xB4B4B4 : 0x000000);
            for (int i = 0; i < book.count; i++) {
                g.drawString(book.lines[i], 2, top + i * lh, Graphics.TOP | Graphics.LEFT);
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
                size = (size + 1) % 3;
                font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[size]);
                laidW = -1;
            } else if (key == KEY_POUND) {
                night = !night;
            }
            repaint();
        } catch (Throwable e) {
            throw new RuntimeException("Probe failed: " + e);
        }
    }
}
