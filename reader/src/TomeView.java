import java.io.IOException;
import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordStore;

/**
 * The reader of one volume: opens at the remembered page, answers the keys and the menu, and keeps
 * the position, font, colours and bookmarks in its record store. A background thread saves shortly
 * after the reader stops turning pages, so a phone that kills the MIDlet loses little.
 */
public class TomeView extends MIDlet implements Runnable {
    private static final String STORE = "shuxia";
    private static final int SAVE_AFTER_MS = 1500, SAVE_EVERY = 5, TOAST_MS = 2000;

    // What the menu offers, in its order; 目录 only in a volume with chapters, and the night item
    // reads 日间 while night is on.
    private static final int TOC = 0, JUMP = 1, FONT = 2, NIGHT = 3, MARKS = 4, INFO = 5, HELP = 6, EXIT = 7;
    private static final String[] MENU = {"目录", "跳转", "字体", "夜间", "书签", "信息", "帮助", "退出"};
    private static final String HELP_TEXT = "2 4 上 左：上一页\n8 6 下 右：下一页\n5 确认 左软键：菜单\n"
            + "7 9：退、进十分之一\n1 3：上一章、下一章\n0：加书签\n*：字号\n#：夜间、日间\n\n菜单中：\n2 8 上 下：选\n"
            + "4 6 左 右：翻屏\n确认 左软键：选定\n5 右软键：返回\n书签中 #：删除";

    private Display display;
    private Leaf leaf;
    private Book book;
    private Saved saved; // null until the store was read: nothing is saved before that
    private int key;
    private int first; // what the menu's first item does: 目录, or 跳转 when there are no chapters

    private boolean running, dirty;
    private long lastTurn;
    private int turns;

    protected void startApp() {
        if (display != null) return; // resumed after a pause
        display = Display.getDisplay(this);
        try {
            leaf = new Leaf(this);
            book = leaf.book;
            display.setCurrent(leaf);
            book.describe(getClass().getResourceAsStream("/0"));
            book.open();
            try {
                book.list();
            } catch (IOException e) { // the text reads on without chapters; say why there are none
                leaf.toast = e.getMessage();
                leaf.toastUntil = System.currentTimeMillis() + 2 * TOAST_MS;
            }
            key = book.info.hashCode() ^ book.title.hashCode();
            load();
            // Everything the first layout depends on is in place before the canvas may lay out.
            leaf.night = saved.night;
            book.start = saved.pos < book.total ? saved.pos : 0;
            leaf.ready = true;
            leaf.setSize(saved.font);
            running = true;
            new Thread(this).start();
        } catch (Throwable e) {
            fail(e);
        }
    }

    protected void pauseApp() {
        save();
    }

    protected void destroyApp(boolean unconditional) {
        running = false;
        save();
        if (book != null) book.close();
    }

    /** Shows a readable message in place of the page; any command key then ends the reader. */
    void fail(Throwable e) {
        running = false;
        String m = e instanceof IOException && e.getMessage() != null ? e.getMessage() : "出错：" + e;
        leaf.ready = true;
        leaf.text(Leaf.FAIL, "书匣", m);
    }

    void exit() {
        destroyApp(true);
        notifyDestroyed();
    }

    public void run() {
        while (running) {
            try {
                Thread.sleep(250);
            } catch (InterruptedException e) {
            }
            boolean due;
            synchronized (this) {
                due = dirty && (turns >= SAVE_EVERY || System.currentTimeMillis() - lastTurn >= SAVE_AFTER_MS);
            }
            if (due) save();
            if (leaf.toast != null && System.currentTimeMillis() > leaf.toastUntil) {
                leaf.toast = null;
                leaf.repaint();
            }
        }
    }

    private void moved() {
        synchronized (this) {
            dirty = true;
            turns++;
            lastTurn = System.currentTimeMillis();
        }
    }

    // ---- keys on the page

    /** A page on (1) or back (-1), or the next (2) or previous (-2) chapter. */
    void turn(int dir) throws IOException {
        if (dir == 2 || dir == -2 ? book.chapter(dir) : dir > 0 ? book.next() : book.prev()) moved();
    }

    void tenth(int dir) throws IOException {
        book.tenth(dir);
        moved();
    }

    void font(int size) {
        leaf.setSize(size);
        moved();
    }

    void night() {
        leaf.night = !leaf.night;
        leaf.repaint();
        moved();
    }

    /** Adds a bookmark at this page unless one is already there, and says which on the page. */
    void mark() {
        boolean have = false;
        for (int i = 0; i < saved.marks; i++) have |= saved.at[i] == book.start;
        if (!have) {
            saved.add(book.start, book.excerpt(Saved.NOTE));
            moved();
        }
        leaf.toast = have ? "书签已在" : "已加书签";
        leaf.toastUntil = System.currentTimeMillis() + TOAST_MS;
    }

    // ---- the menu and its panels

    void menu() {
        first = book.chapters > 0 ? TOC : JUMP;
        String[] items = new String[MENU.length - first];
        for (int i = 0; i < items.length; i++) items[i] = MENU[first + i];
        if (leaf.night) items[NIGHT - first] = "日间";
        leaf.open(Leaf.MENU, "菜单", items, 0, true, "选择", null);
    }

    /** The reader chose item i of a list panel. */
    void chose(int panel, int i) throws IOException {
        if (panel == Leaf.FONTS) {
            leaf.close();
            font(i);
        } else if (panel == Leaf.MARKS) {
            if (i == 0) {
                mark();
                leaf.close();
            } else {
                book.turnTo(saved.at[i - 1]);
                moved();
                leaf.close();
            }
        } else if (panel == Leaf.TOC) {
            book.turnTo(book.at[i]);
            moved();
            leaf.close();
        } else if (panel == Leaf.MENU) {
            act(first + i);
        }
    }

    private void act(int what) throws IOException {
        if (what == TOC) { // the chapter this page is in selected
            int i = book.chapterAt(book.start);
            leaf.open(Leaf.TOC, "目录", null, i < 0 ? 0 : i, true, "选择", null);
        } else if (what == JUMP) {
            jumpTo(book.percent(), false);
        } else if (what == FONT) {
            leaf.open(Leaf.FONTS, "字体", new String[] {"小", "中", "大"}, leaf.size, true, "选择", null);
        } else if (what == NIGHT) {
            leaf.close();
            night();
        } else if (what == MARKS) {
            listMarks(0);
        } else if (what == INFO) {
            leaf.text(Leaf.TEXT, "信息", "书名：" + book.name() + "\n作者：" + book.author + "\n制作：" + book.maker
                    + "\n字数：" + book.letters() + "\n位置：" + book.percent() + "%");
        } else if (what == HELP) {
            leaf.text(Leaf.TEXT, "帮助", HELP_TEXT);
        } else if (what == EXIT) {
            exit();
        }
    }

    /** Shows the jump gauge at percent p, or, when go, jumps there and returns to the page. */
    void jumpTo(int p, boolean go) throws IOException {
        if (go) {
            book.jump(p);
            moved();
            leaf.close();
            return;
        }
        leaf.open(Leaf.JUMP, "跳转", new String[] {p + "%", "", "4 6：减、加 1%", "2 8：减、加 10%"}, p, false, "跳转", null);
    }

    private void listMarks(int chosen) {
        String[] items = new String[saved.marks + 1];
        items[0] = "添加书签";
        for (int i = 0; i < saved.marks; i++) {
            int p = book.total > 0 ? (int) ((long) saved.at[i] * 100 / book.total) : 0;
            items[i + 1] = p + "% " + saved.note[i];
        }
        leaf.open(Leaf.MARKS, "书签", items, chosen < items.length ? chosen : items.length - 1, true, "选择",
                saved.marks > 0 ? "#删除" : null);
    }

    void unmark(int i) {
        if (i < 1) return;
        saved.remove(i - 1);
        moved();
        listMarks(i);
    }

    // ---- the record store

    /** The ids of the records in the store, found by enumeration: some runtimes misreport the next id. */
    private static int[] ids(RecordStore rs) throws Exception {
        RecordEnumeration e = rs.enumerateRecords(null, null, false);
        int[] ids = new int[e.numRecords()];
        for (int i = 0; i < ids.length; i++) ids[i] = e.nextRecordId();
        e.destroy();
        // Newest (highest id) last.
        for (int i = 1; i < ids.length; i++) {
            for (int j = i; j > 0 && ids[j - 1] > ids[j]; j--) {
                int t = ids[j];
                ids[j] = ids[j - 1];
                ids[j - 1] = t;
            }
        }
        return ids;
    }

    private void load() {
        saved = new Saved();
        RecordStore rs = null;
        try {
            rs = RecordStore.openRecordStore(STORE, true);
            int[] ids = ids(rs);
            // Take the newest record that this reader understands.
            for (int i = ids.length - 1; i >= 0; i--) {
                Saved s = Saved.decode(rs.getRecord(ids[i]), key);
                if (s != null) {
                    saved = s;
                    return;
                }
            }
        } catch (Exception e) { // an unreadable store: start afresh
        } finally {
            close(rs);
        }
    }

    /**
     * Keeps one record: replaces it, then deletes every older one, newest first. Some runtimes add a
     * record on setRecord or renumber the later records on delete; this order never loses the newest.
     */
    private synchronized void save() {
        if (book == null || leaf == null || saved == null) return;
        dirty = false;
        turns = 0;
        saved.pos = book.start;
        saved.font = leaf.size;
        saved.night = leaf.night;
        byte[] b = saved.encode(key);
        RecordStore rs = null;
        try {
            rs = RecordStore.openRecordStore(STORE, true);
            int[] ids = ids(rs);
            if (ids.length == 1) rs.setRecord(ids[0], b, 0, b.length);
            else rs.addRecord(b, 0, b.length);
            ids = ids(rs);
            for (int i = ids.length - 2; i >= 0; i--) rs.deleteRecord(ids[i]);
        } catch (Exception e) { // a full or broken store must not stop reading
        } finally {
            close(rs);
        }
    }

    private static void close(RecordStore rs) {
        try {
            if (rs != null) rs.closeRecordStore();
        } catch (Exception e) {
        }
    }
}
