import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;

/** The reading screen: draws the page and a status line, turns pages on keys. */
final class Leaf extends Canvas implements Host {
    private static final int[] SIZES = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};
    private static final int MARGIN = 2;

    private final TomeView app;
    final Book book;
    Font font;
    int size;
    boolean night;
    private int laidW = -1, laidH;

    Leaf(TomeView app) {
        this.app = app;
        book = new Book(this);
        setSize(1);
    }

    public int charWidth(char c) {
        return font.charWidth(c);
    }

    public InputStream openText() {
        return getClass().getResourceAsStream("/1");
    }

    void setSize(int s) {
        size = s;
        font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, SIZES[s]);
        laidW = -1;
        repaint();
    }

    private int lineHeight() {
        // Some runtimes give the point size as the height: leave room between lines.
        return font.getHeight() + 2;
    }

    public void paint(Graphics g) {
        try {
            int w = getWidth(), h = getHeight();
            Font small = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
            int top = small.getHeight() + 3;
            if (w != laidW || h != laidH) {
                laidW = w;
                laidH = h;
                book.frame(w - 2 * MARGIN, (h - top - MARGIN) / lineHeight());
                book.show(book.start);
            }
            int ink = night ? 0xB4B4B4 : 0x000000;
            g.setColor(night ? 0x000000 : 0xFFFFFF);
            g.fillRect(0, 0, w, h);

            g.setFont(small);
            g.setColor(0x808080);
            String pct = book.percent() + "%";
            int pw = small.stringWidth(pct);
            g.drawString(pct, w - MARGIN, 1, Graphics.TOP | Graphics.RIGHT);
            g.setClip(0, 0, w - pw - 2 * MARGIN, top);
            g.drawString(book.title, MARGIN, 1, Graphics.TOP | Graphics.LEFT);
            g.setClip(0, 0, w, h);
            g.drawLine(0, top - 2, w, top - 2);

            g.setFont(font);
            g.setColor(ink);
            int lh = lineHeight();
            for (int i = 0; i < book.count; i++) {
                g.drawString(book.lines[i], MARGIN, top + i * lh, Graphics.TOP | Graphics.LEFT);
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }

    public void keyPressed(int key) {
        key(key, false);
    }

    public void keyRepeated(int key) {
        key(key, true);
    }

    private void key(int key, boolean repeat) {
        try {
            int game = 0;
            try {
                // Always asked: one runtime fires commands only after this call.
                game = getGameAction(key);
            } catch (IllegalArgumentException e) {
            }
            int turn = 0;
            boolean menu = false;
            // Key codes first: some phones map the digits to game actions of their own.
            if (key == KEY_NUM8 || key == KEY_NUM6) turn = 1;
            else if (key == KEY_NUM2 || key == KEY_NUM4) turn = -1;
            else if (key == KEY_NUM5 || key == -6 || key == -7 || key == -21 || key == -22) menu = true;
            else if (game == DOWN || game == RIGHT) turn = 1;
            else if (game == UP || game == LEFT) turn = -1;
            else if (game == FIRE) menu = true;

            if (turn != 0 && (turn > 0 ? book.next() : book.prev())) {
                app.turned();
                repaint();
            } else if (menu && !repeat) {
                app.menu();
            }
        } catch (Throwable e) {
            app.fail(e);
        }
    }
}
