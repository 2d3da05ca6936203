import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordStore;

/**
 * The reader of one volume: opens at the remembered page, offers the menu, and keeps the position,
 * font, colours and bookmarks in its record store. A background thread saves shortly after the
 * reader stops turning pages, so a phone that kills the MIDlet loses little.
 */
public class TomeView extends MIDlet implements CommandListener, Runnable {
    private static final String STORE = "shuxia";
    private static final String[] MENU = {"跳转", "字体", "夜间", "书签", "信息", "退出"};
    private static final int JUMP = 0, FONT = 1, NIGHT = 2, MARKS = 3, INFO = 4, EXIT = 5;
    private static final int SAVE_AFTER_MS = 1500, SAVE_EVERY = 5;

    private Display display;
    private Leaf leaf;
    private Book book;
    private Saved saved; // null until the store was read: nothing is saved before that
    private int key;

    private final Command[] commands = new Command[MENU.length];
    private final Command day = new Command("日间", Command.SCREEN, 3);
    private final Command back = new Command("返回", Command.BACK, 1);
    private final Command ok = new Command("确定", Command.OK, 1);
    private final Command first = new Command("开头", Command.SCREEN, 2);
    private final Command last = new Command("结尾", Command.SCREEN, 3);
    private final Command delete = new Command("删除", Command.SCREEN, 2);
    private Displayable menu, fonts, marks, jumper;

    private boolean running, dirty;
    private long lastTurn;
    private int turns;

    public TomeView() {
        for (int i = 0; i < MENU.length; i++) {
            commands[i] = new Command(MENU[i], i == EXIT ? Command.EXIT : Command.SCREEN, i + 1);
        }
    }

    protected void startApp() {
        if (display != null) return; // resumed after a pause
        display = Display.getDisplay(this);
        try {
            leaf = new Leaf(this);
            book = leaf.book;
            book.describe(getClass().getResourceAsStream("/0"));
            book.open();
            key = book.info.hashCode() ^ book.title.hashCode();
            load();
            leaf.night = saved.night;
            leaf.setSize(saved.font);
            book.start = saved.pos < book.total ? saved.pos : 0;
            for (int i = 0; i < MENU.length; i++) leaf.addCommand(commands[i]);
            if (leaf.night) swapNight();
            leaf.setCommandListener(this);
            display.setCurrent(leaf);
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

    /** Shows a readable message in place of the page. */
    void fail(Throwable e) {
        running = false;
        String m = e instanceof IOException && e.getMessage() != null ? e.getMessage() : "出错：" + e;
        Form f = new Form("书匣");
        f.append(m);
        f.addCommand(commands[EXIT]);
        f.setCommandListener(this);
        display.setCurrent(f);
    }

    void turned() {
        synchronized (this) {
            dirty = true;
            turns++;
            lastTurn = System.currentTimeMillis();
        }
    }

    public void run() {
        while (running) {
            try {
                Thread.sleep(500);
            } catch (InterruptedException e) {
            }
            boolean due;
            synchronized (this) {
                due = dirty && (turns >= SAVE_EVERY || System.currentTimeMillis() - lastTurn >= SAVE_AFTER_MS);
            }
            if (due) save();
        }
    }

    /** Opens the menu as a list, for runtimes that show no commands on a canvas. */
    void menu() {
        String[] items = new String[MENU.length];
        for (int i = 0; i < MENU.length; i++) items[i] = MENU[i];
        if (leaf.night) items[NIGHT] = day.getLabel();
        menu = show(new List("菜单", List.IMPLICIT, items, null));
    }

    private Displayable show(Displayable d) {
        d.addCommand(back);
        d.setCommandListener(this);
        display.setCurrent(d);
        return d;
    }

    public void commandAction(Command c, Displayable d) {
        try {
            if (c == commands[EXIT]) {
                exit();
            } else if (c == back) {
                display.setCurrent(leaf);
            } else if (d == leaf) {
                act(c == day ? NIGHT : indexOf(c));
            } else if (d == menu) {
                act(((List) d).getSelectedIndex());
            } else if (d == fonts) {
                leaf.setSize(((List) d).getSelectedIndex());
                dirty = true;
                display.setCurrent(leaf);
            } else if (d == marks) {
                mark(c, ((List) d).getSelectedIndex());
            } else if (d == jumper) {
                if (c == ok) {
                    String s = ((TextBox) d).getString();
                    book.jump(s.length() == 0 ? 0 : Integer.parseInt(s));
                } else {
                    book.jump(c == first ? 0 : 100);
                }
                moved();
            }
        } catch (Throwable e) {
            fail(e);
        }
    }

    private int indexOf(Command c) {
        for (int i = 0; i < MENU.length; i++) {
            if (commands[i] == c) return i;
        }
        return -1;
    }

    private void act(int what) throws IOException {
        if (what == JUMP) {
            TextBox t = new TextBox("跳转到（0-100%）", "" + book.percent(), 3, TextField.NUMERIC);
            t.addCommand(ok);
            t.addCommand(first);
            t.addCommand(last);
            jumper = show(t);
        } else if (what == FONT) {
            List l = new List("字体", List.IMPLICIT, new String[] {"小", "中", "大"}, null);
            l.setSelectedIndex(leaf.size, true);
            fonts = show(l);
        } else if (what == NIGHT) {
            leaf.night = !leaf.night;
            swapNight();
            dirty = true;
            display.setCurrent(leaf);
            leaf.repaint();
        } else if (what == MARKS) {
            listMarks();
        } else if (what == INFO) {
            Alert a = new Alert("信息", "书名：" + book.title + "\n作者：" + book.author + "\n制作：" + book.maker
                    + "\n共 " + book.total + " 字，已读 " + book.percent() + "%", null, null);
            a.setTimeout(Alert.FOREVER);
            display.setCurrent(a, leaf);
        } else if (what == EXIT) {
            exit();
        }
    }

    private void swapNight() {
        Command off = leaf.night ? commands[NIGHT] : day;
        leaf.removeCommand(off);
        leaf.addCommand(off == day ? commands[NIGHT] : day);
    }

    private void listMarks() {
        List l = new List("书签", List.IMPLICIT);
        l.append("添加书签", null);
        for (int i = 0; i < saved.marks; i++) {
            int p = book.total > 0 ? (int) ((long) saved.at[i] * 100 / book.total) : 0;
            l.append(p + "% " + saved.note[i], null);
        }
        l.addCommand(delete);
        marks = show(l);
    }

    private void mark(Command c, int i) throws IOException {
        if (c == delete) {
            if (i < 1) return;
            saved.remove(i - 1);
            dirty = true;
            listMarks();
        } else if (i == 0) {
            saved.add(book.start, book.excerpt(Saved.NOTE));
            dirty = true;
            listMarks();
        } else if (i > 0) {
            book.go(saved.at[i - 1]);
            moved();
        }
    }

    private void moved() {
        dirty = true;
        display.setCurrent(leaf);
        leaf.repaint();
    }

    private void exit() {
        destroyApp(true);
        notifyDestroyed();
    }

    private void load() {
        saved = new Saved();
        RecordStore rs = null;
        try {
            rs = RecordStore.openRecordStore(STORE, true);
            // Take the newest record that this reader understands.
            for (int id = rs.getNextRecordID() - 1, k = 0; id > 0 && k < 64; id--, k++) {
                try {
                    Saved s = Saved.decode(rs.getRecord(id), key);
                    if (s != null) {
                        saved = s;
                        return;
                    }
                } catch (Exception e) { // a deleted id
                }
            }
        } catch (Exception e) {
        } finally {
            close(rs);
        }
    }

    /**
     * Keeps exactly one record: some runtimes add a record on setRecord or renumber on delete, so a
     * store that holds more than one is dropped and written afresh.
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
            int n = rs.getNumRecords();
            if (n == 1) {
                for (int id = rs.getNextRecordID() - 1, k = 0; id > 0 && k < 64; id--, k++) {
                    try {
                        rs.setRecord(id, b, 0, b.length);
                        return;
                    } catch (Exception e) { // not this id
                    }
                }
            }
            if (n > 0) {
                close(rs);
                rs = null;
                RecordStore.deleteRecordStore(STORE);
                rs = RecordStore.openRecordStore(STORE, true);
            }
            rs.addRecord(b, 0, b.length);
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
