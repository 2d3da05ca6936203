import java.io.IOException;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordStore;

/**
 * The reader of one volume: opens at the remembered page, answers the keys, taps and the menu, and
 * keeps the position, font, colours, pace and bookmarks in its record store. A background thread
 * saves within a fifth of a second of any change, so a phone that kills the MIDlet loses nothing
 * read; it also keeps the clock on the status line and turns pages when they turn by themselves.
 */
public class TomeView extends MIDlet implements Runnable, CommandListener {
    private static final String STORE = "shuxia";
    private static final int TICK = 200;
    static final int NOTE_MS = 1500;

    // What the menu offers, in its order; 目录 only in a volume with chapters, and the colours item
    // names the scheme in use.
    static final int TOC = 0, JUMP = 1, FIND = 2, MARKS = 3, FONT = 4, SCHEME = 5, PACE = 6, INFO = 7, HELP = 8,
            EXIT = 9;
    private static final String[] MENU = {"目录", "跳转", "查找", "书签", "字体", "", "自动翻页", "信息", "帮助", "退出"};

    private Display display;
    private Leaf leaf;
    private Book book;
    private boolean loaded; // false until the store was read: nothing is saved before that
    private int key;
    private int first; // what the menu's first item does: 目录, or 跳转 when there are no chapters
    private int from; // where 跳转 opened, in tenths of a percent
    private int asked; // the bookmark that 删除 or 命名 is asked about; -1 while the phone's editor asks for a word to find
    private int origin; // the page a search began on, for 返回原处

    private boolean running, dirty;
    private long due; // when the next page turns by itself

    protected void startApp() {
        if (display != null) return; // resumed after a pause
        display = Display.getDisplay(this);
        try {
            leaf = new Leaf(this);
            book = leaf.book;
            display.setCurrent(leaf);
            book.describe(leaf.open("/0"));
            String bad = null;
            try {
                book.readVolumeEntry(leaf.open("/3"));
            } catch (IOException e) { // the volume reads on and simply ends; say why
                bad = e.getMessage();
            }
            book.open();
            try {
                book.list();
            } catch (IOException e) { // the text reads on without chapters; say why there are none
                bad = e.getMessage();
            }
            try {
                leaf.glyphs = book.font() ? book : null;
            } catch (IOException e) { // the phone's fonts draw it
                bad = e.getMessage();
            }
            if (bad != null) note(bad, 2 * NOTE_MS);
            key = book.info.hashCode() ^ book.title.hashCode();
            load();
            // Everything the first layout depends on is in place before the canvas may lay out.
            leaf.scheme = book.savedScheme;
            leaf.spacing = book.savedSpacing;
            leaf.margins = book.savedMargins;
            leaf.counts = book.savedCounts;
            book.start = book.savedPos < book.flow() ? book.savedPos : 0;
            leaf.ready = true;
            leaf.setSize(book.savedFont);
            running = true;
            new Thread(this).start();
        } catch (Throwable e) {
            fail(e);
        }
        leaf.repaint();
    }

    protected void pauseApp() {
        save(true);
    }

    protected void destroyApp(boolean unconditional) {
        running = false;
        save(true);
        if (book != null) book.close();
    }

    /** Shows a readable message in place of the page; any command key then ends the reader. */
    void fail(Throwable e) {
        running = false;
        leaf.auto = false;
        String m = e instanceof IOException && e.getMessage() != null ? e.getMessage() : "出错：" + e;
        leaf.ready = true;
        leaf.text(Leaf.FAIL, "书匣", m);
    }

    void exit() {
        destroyApp(true);
        notifyDestroyed();
    }

    /**
     * Every tick: saves what changed, lets notes go, turns a page that is due, and repaints for that and
     * for each new minute of the clock. The page turns under the book's lock, as keys turn it. While a
     * search runs, it reads on for a tick at a time, under the lock, so that a key that stops it waits
     * for the tick, and the status line shows how far it has come.
     */
    public void run() {
        long minute = -1;
        while (running) {
            try {
                Thread.sleep(book.finding() ? 10 : TICK);
            } catch (InterruptedException e) {
            }
            save(false);
            long now = System.currentTimeMillis();
            boolean paint = now / 60000 != minute, seeking = book.finding();
            minute = now / 60000;
            if (leaf.toast != null && now > leaf.toastUntil) {
                leaf.toast = null;
                paint = true;
            }
            if (seeking || leaf.auto && now >= due) {
                due = now + 1000L * book.pace;
                paint = true;
                synchronized (book) {
                    try {
                        if (seeking) sought(book.seek(TICK));
                        else turned();
                    } catch (Throwable e) {
                        fail(e);
                    }
                }
            }
            if (paint) leaf.repaint();
        }
    }

    private synchronized void moved() {
        dirty = true;
    }

    void note(String s, int ms) {
        leaf.toastMs = ms;
        leaf.toastUntil = Leaf.UNSHOWN; // until it is drawn
        leaf.toast = s;
    }

    // ---- keys on the page

    /** A page on (1) or back (-1), or the next (2) or previous (-2) chapter; at either end a note says so. */
    void turn(int dir) throws IOException {
        if (dir == 2 || dir == -2 ? book.chapter(dir) : dir > 0 ? book.next() : book.prev()) moved();
        else if (dir == 1 || dir == -1) ends(dir);
    }

    private void ends(int dir) {
        note(dir > 0 ? "已是最后一页" : "已是第一页", NOTE_MS);
    }

    void tenth(int dir) throws IOException {
        int was = book.start;
        book.tenth(dir);
        if (book.start != was) moved();
        else ends(dir);
    }

    void font(int size) {
        leaf.setSize(size);
        moved();
    }

    /** The next colour scheme: day, night, eye care. */
    void scheme() {
        leaf.scheme = (leaf.scheme + 1) % 3;
        moved();
    }

    /** Adds a bookmark at this page unless one is already there or the list is full, and says which on the page. */
    synchronized void mark() {
        boolean have = false;
        for (int i = 0; i < book.marks; i++) have |= book.markAt[i] == book.start;
        boolean added = !have && book.addMark(book.start, book.excerpt(Book.NOTE));
        dirty |= added;
        note(have ? "书签已在" : added ? "已加书签" : "书签已满", NOTE_MS);
    }

    /** Stops a search, or pages turning by themselves; true when one was running. */
    boolean stop() {
        if (book.finding()) {
            book.stopFinding();
            return true;
        }
        if (!leaf.auto) return false;
        leaf.auto = false;
        return true;
    }

    /** A page is due to turn by itself; at the end of the volume they stop, and a note says so. */
    private void turned() throws IOException {
        if (!leaf.auto) return;
        if (book.next()) {
            moved();
        } else {
            leaf.auto = false;
            ends(1);
        }
    }

    // ---- the menu and its panels

    /** Opens the menu, its item chosen selected. */
    void menu(int chosen) {
        first = book.chapters > 0 ? TOC : JUMP;
        String[] items = new String[MENU.length - first];
        for (int i = 0; i < items.length; i++) items[i] = MENU[first + i];
        items[SCHEME - first] = "颜色：" + Look.name(leaf.scheme);
        leaf.open(Leaf.MENU, "菜单", items, chosen, "选择", null);
    }

    /** The reader chose item i of a list panel. */
    void chose(int panel, int i) throws IOException {
        if (panel == Leaf.MENU) {
            act(first + i);
            return;
        }
        if (panel == Leaf.FONTS) {
            int k = leaf.glyphs == null ? 0 : leaf.glyphs.sizes;
            if (i >= k + 3) { // the next spacing, margins or count, the page laid out again behind the panel
                i -= k;
                if (i == 3) leaf.spacing = (leaf.spacing + 1) % 3;
                else if (i == 4) leaf.margins = (leaf.margins + 1) % 3;
                else leaf.counts ^= 1;
                leaf.relay();
                moved();
                fonts(i + k);
                return;
            }
            font(i < k ? i + 3 : i - k); // the volume's own sizes first, then the phone's
        } else if (panel == Leaf.MARKS && i == 0) {
            mark();
        } else if (panel == Leaf.ASK) {
            if (i == 0) unmark(asked);
            else edit("书签命名", book.markName[asked]);
            return;
        } else if (panel == Leaf.FOUND) {
            if (i == 0) book.find(book.word, book.hit + 1);
            else book.turnTo(origin);
            moved();
        } else {
            book.turnTo(panel == Leaf.MARKS ? book.markAt[i - 1] : book.at[i]);
            moved();
        }
        leaf.close();
    }

    /**
     * Where a search ended: the page where the word was found (1), marked, with the choice to find the
     * next or to go back to where the search began; or a note that it is nowhere (-1).
     */
    private void sought(int found) throws IOException {
        if (found < 0) note("没有找到：" + book.word, NOTE_MS);
        if (found <= 0) return;
        book.go(book.hit);
        moved();
        leaf.open(Leaf.FOUND, book.hit < book.after ? "查找：已从头找起" : "查找",
                new String[] {"查找下一个", "返回原处"}, 0, "选择", null);
    }

    /** Back from a panel: a question goes back to its list, anything else to the page. */
    void back(int panel) throws IOException {
        if (panel == Leaf.ASK) listMarks(asked + 1);
        else leaf.close();
    }

    void act(int what) throws IOException {
        if (what == TOC && book.chapters == 0) what = JUMP;
        if (what == TOC) { // the chapter named on the status line selected
            int i = book.pageChapter();
            leaf.open(Leaf.TOC, "目录", null, i < 0 ? 0 : i, "选择", null);
        } else if (what == JUMP) {
            from = book.permille(book.start);
            gauge(Leaf.JUMP, from, false);
        } else if (what == FIND) {
            leaf.close();
            asked = -1;
            edit("查找", book.word);
        } else if (what == FONT) {
            fonts(leaf.size > 2 ? leaf.size - 3 : leaf.size + (leaf.glyphs == null ? 0 : leaf.glyphs.sizes));
        } else if (what == SCHEME) { // the menu stays, naming the scheme now in use over the page drawn in it
            scheme();
            menu(SCHEME - first);
        } else if (what == MARKS) {
            listMarks(0);
        } else if (what == PACE) {
            gauge(Leaf.PACE, book.pace, false);
        } else if (what == INFO) {
            leaf.text(Leaf.TEXT, "信息", "书名：" + book.name() + "\n作者：" + book.author + "\n制作：" + book.maker
                    + "\n字数：" + book.letters() + "\n位置：" + Rules.percent(book.pagePermille())
                    + (book.volumes > 0 ? "\n第 " + book.volume + " 卷 / 共 " + book.volumes + " 卷" : "")
                    + (leaf.glyphs != null ? "\n\n" + leaf.glyphs.notice : ""));
        } else if (what == HELP) {
            leaf.text(Leaf.TEXT, "帮助", help());
        } else if (what == EXIT) {
            exit();
        }
    }

    /**
     * The panel 字体: the three sizes, then the line spacing, the margins and what the status line
     * counts (the volume's percent or the chapter's pages), each naming the one in use.
     */
    private void fonts(int chosen) {
        Book g = leaf.glyphs;
        int k = g == null ? 0 : g.sizes;
        String[] items = new String[k + 6], rest = {"小", "中", "大", "行距：" + Look.pick("紧凑适中宽松", leaf.spacing),
                "边距：" + "窄中宽".charAt(leaf.margins), leaf.counts > 0 ? "进度：本章" : "进度：全卷"};
        for (int i = 0; i < k; i++) items[i] = "内置 " + g.px(i);
        System.arraycopy(rest, 0, items, k, 6);
        leaf.open(Leaf.FONTS, "字体", items, chosen, "选择", null);
    }

    /** The keys and touches that do something in this volume. */
    private String help() {
        boolean toc = book.chapters > 0;
        return "2 4 上 左：上一页\n8 6 下 右：下一页\n5 确认 左软键：菜单\n7 9：退、进十分之一\n"
                + (toc ? "1 3：上一章、下一章\n" : "") + "0：加书签\n*：字号\n#：颜色\n任意键：停止自动翻页、查找\n\n菜单中：\n"
                + "2 8 上 下：选\n4 6 左 右：翻屏\n5 确认 左软键：选定\n0 右软键 清除：返回\n书签中 #：删除、命名"
                + (leaf.hasPointerEvents() ? "\n\n触屏：\n点右、下：下一页\n点左、上：上一页\n点中间：菜单\n点状态栏：" + (toc ? "目录" : "跳转")
                        + "\n拖动：翻页、滚动\n点面板外：返回" : "");
    }

    /**
     * Shows the gauge of 跳转 (tenths of a percent) or of 自动翻页 (seconds) at v; when go, jumps there
     * (staying put when nothing was changed) or starts turning pages at that pace.
     */
    void gauge(int panel, int v, boolean go) throws IOException {
        if (panel == Leaf.JUMP) {
            v = v < 0 ? 0 : v > 1000 ? 1000 : v;
            if (go) {
                if (v != from) {
                    book.jump(v);
                    moved();
                }
                leaf.close();
                return;
            }
            leaf.open(Leaf.JUMP, "跳转", new String[] {Rules.percent(v), "", "4 6：减、加 1%", "2 8：减、加 10%"}, 0, "跳转",
                    null);
        } else {
            v = v < Book.FASTEST ? Book.FASTEST : v > Book.SLOWEST ? Book.SLOWEST : v;
            if (go) {
                synchronized (this) {
                    book.pace = v;
                    dirty = true;
                }
                leaf.close();
                due = System.currentTimeMillis() + 1000L * v;
                leaf.auto = true;
                return;
            }
            leaf.open(Leaf.PACE, "自动翻页", new String[] {"每 " + v + " 秒翻一页", "", "4 6：减、加 1 秒", "2 8：减、加 5 秒"}, 0,
                    "开始", null);
        }
        leaf.value = v;
    }

    /**
     * Lists the bookmarks, chosen selected: each with its name, or else its chapter, and its position,
     * then its first words (and the chapter after them, when a name took its place).
     */
    private void listMarks(int chosen) throws IOException {
        int m = book.marks;
        String[] names = book.names(book.markAt, m), items = new String[m + 1];
        items[0] = "添加书签";
        for (int i = 0; i < m; i++) {
            String name = book.markName[i];
            items[i + 1] = (name.length() > 0 ? name : names[i]) + " · " + Rules.percent(book.permille(book.markAt[i])) + "\n"
                    + book.markNote[i] + (name.length() > 0 ? " · " + names[i] : "");
        }
        leaf.open(Leaf.MARKS, "书签 " + m + " / " + Book.MAX_MARKS, items, chosen < m ? chosen : m, "选择",
                m > 0 ? "#删除/命名" : null);
    }

    /** Asks what to do with item i of the bookmark list: delete it (first, so that # 5 deletes) or name it. */
    void ask(int i) {
        if (i < 1) return;
        asked = i - 1;
        String it = leaf.items[i];
        leaf.open(Leaf.ASK, it.substring(0, it.indexOf('\n')), new String[] {"删除", "命名"}, 0, "选择", null);
    }

    private void unmark(int i) throws IOException {
        synchronized (this) {
            book.removeMark(i);
            dirty = true;
        }
        listMarks(i + 1);
    }

    /**
     * Lets the reader type in the phone's own editor a bookmark's name or a word to find, which it opens
     * with (the name it has, the word last looked for), so that 确定, its one command, also serves to leave
     * it unchanged; an empty name shows the chapter again, and an empty word finds nothing. A runtime whose
     * editor is not one (its empty contents are null) says so instead: on one such runtime the editor never
     * shows and would take every key from then on.
     */
    private void edit(String head, String text) {
        TextBox b = new TextBox(head, null, Book.NOTE, TextField.ANY);
        if (b.getString() == null) { // a runtime whose editor is a stub (FreeJ2ME's): it would take no letters, or never show
            note("本机不能输入文字", NOTE_MS);
            return;
        }
        b.setString(text);
        b.addCommand(new Command("确定", Command.OK, 1));
        b.setCommandListener(this);
        display.setCurrent(b);
    }

    /** The editor's 确定: the name kept, back to the bookmark list; or the word looked for from this page on. */
    public void commandAction(Command c, Displayable d) {
        String s = ((TextBox) d).getString();
        synchronized (book) {
            try {
                if (asked >= 0) {
                    book.markName[asked] = s;
                    moved();
                    listMarks(asked + 1);
                } else if (s.length() > 0) {
                    origin = book.start;
                    book.find(s, origin);
                }
            } catch (Throwable e) {
                fail(e);
            }
        }
        display.setCurrent(leaf);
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
        loaded = true;
        book.restore(null, key);
        RecordStore rs = null;
        try {
            rs = RecordStore.openRecordStore(STORE, true);
            int[] ids = ids(rs);
            // Take the newest record that this reader understands.
            for (int i = ids.length - 1; i >= 0; i--) {
                if (book.restore(rs.getRecord(ids[i]), key)) return;
            }
        } catch (Exception e) { // an unreadable store: start afresh
        } finally {
            close(rs);
        }
    }

    /**
     * Saves when something changed (or always): takes the record under the lock, then keeps one
     * record: replaces it, then deletes every older one, newest first. Some runtimes add a record on
     * setRecord or renumber the later records on delete; this order never loses the newest.
     */
    void save(boolean always) {
        byte[] b;
        synchronized (this) {
            if (!loaded || !dirty && !always) return;
            dirty = false;
            book.savedPos = book.start;
            book.savedFont = leaf.size;
            book.savedScheme = leaf.scheme;
            book.savedSpacing = leaf.spacing;
            book.savedMargins = leaf.margins;
            book.savedCounts = leaf.counts;
            b = book.record(key);
        }
        synchronized (STORE) {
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
    }

    private static void close(RecordStore rs) {
        try {
            if (rs != null) rs.closeRecordStore();
        } catch (Exception e) {
        }
    }
}
