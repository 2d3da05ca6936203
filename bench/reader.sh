#!/usr/bin/env bash
# bench/reader.sh [BUILD_DIR] [ROUNDS]
#
# How fast the reader is on the three J2ME runtimes with volumes of about 1400000 characters (the 1500K size):
#   - first frame: from the emulator's start to the first page on screen, as the runtime harness sees it
#     (it looks every 0.2 s, so figures are that coarse);
#   - inside the runtime, timed by a small MIDlet that runs the reader's own Book on the volume: the first
#     page laid out from a cold start, a jump to 90%, a jump to the end, back to the start, and 查找 for a word
#     the volume does not hold (the whole text read once, as the reader reads it, a fifth of a second at a time);
#   - for a volume of 3000 chapters of about 460 characters each: its first frame, reading the chapter list's
#     positions at the start, the titles of a screen in the middle of 目录, the status line's title after a
#     jump to 90%, then 3 and 1.
#   - for a volume of the prose with its own font at 12, 16 and 24 px (--font), at 240x320 and 480x800: the
#     reader's first frame with the runtime's CJK fonts hidden (as tests/runtime/hide-cjk.sh hides them, when run
#     as root), and, timed inside the runtime by a second MIDlet, entry 4 read, the first page laid out, its glyphs
#     fetched, the page drawn three times in each of the two ways MIDP 1.0 allows (runs of ink as fillRect, and a
#     mutable Image per glyph made once, then drawImage), and the mean of ten page turns (fetch and draw) each way.
# The first book is the runtime suite's prose fixture repeated to 1.5 million characters, the second the same
# prose cut into chapters under headings. Run it on an idle machine. Prints one line per runtime and round,
# then the medians. BUILD_DIR defaults to build/release, then build/ci. The runtimes and their drivers are
# found as by tests/runtime/run.sh: jars in RUNTIMES, drivers in DRIVERS; a runtime without its jar is NOT RUN.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
drivers=${DRIVERS:-$root/../shared/j2me-runtimes}
runtimes=${RUNTIMES:-${XDG_CACHE_HOME:-$HOME/.cache}/j2me-runtimes}
[ -x "$drivers/run-midlet.sh" ] || { echo "bench/reader.sh: no drivers in $drivers" >&2; exit 2; }
build=${1:-}
if [ -z "$build" ]; then
  for b in "$root/build/release" "$root/build/ci" "$root/build/dev"; do
    [ -f "$b/reader/classes/Book.class" ] && { build=$b; break; }
  done
fi
build=$(cd "$build" && pwd)
rounds=${2:-3}
work=$(mktemp -d -t reader-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/out"
n=$(( (1500000 + 1172) / 1173 ))
for i in $(seq 1 "$n"); do cat "$root/tests/runtime/books/prose.txt"; done | iconv -f UTF-8 -t GBK >"$work/长书.txt"
"$build/bin/shuxia-cli" "$work/长书.txt" --title 长书 --author 佚名 --size 1500k --output-dir "$work/out" >/dev/null
jar=$(ls "$work/out"/*/*_1.jar)
chars=$(( ($(unzip -p "$jar" 1 | wc -c) - 2) / 2 ))
python3 - "$root/tests/runtime/books/prose.txt" >"$work/章回.txt" <<'EOF'
import sys
prose = open(sys.argv[1], encoding="utf-8").read().replace("\n", "\r\n")
out, at = [], 0
for i in range(1, 3001):
    out.append("第%d章 夜雨江湖第%d节\r\n%s\r\n" % (i, i, prose[at:at + 445]))
    at = (at + 445) % (len(prose) - 445)
sys.stdout.buffer.write("".join(out).encode("gbk"))
EOF
"$build/bin/shuxia-cli" "$work/章回.txt" --title 章回 --author 佚名 --size 1500k --output-dir "$work/out" >/dev/null
chjar=$(ls "$work/out"/章回/*.jar)
chchars=$(( ($(unzip -p "$chjar" 1 | wc -c) - 2) / 2 ))

# The timing MIDlet: the reader's Book with the runtime's fonts, timed with the runtime's clock.
mkdir -p "$work/timer"
cat >"$work/timer/Timer.java" <<'EOF'
import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

public class Timer extends MIDlet implements Runnable {
    public void startApp() {
        Display.getDisplay(this).setCurrent(new Face());
        new Thread(this).start();
    }

    public void run() {
            try {
                Thread.sleep(500);
                Face f = (Face) Display.getDisplay(this).getCurrent();
                final Font font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
                Book b = new Book(new Host() {
                    public int charWidth(char c, boolean bold) { return font.charWidth(c); }
                    public InputStream open(String name) { return getClass().getResourceAsStream(name); }
                });
                long t0 = System.currentTimeMillis();
                b.describe(getClass().getResourceAsStream("/0"));
                b.open();
                b.fit(f.getWidth(), 15, 1);
                b.show(0);
                long t1 = System.currentTimeMillis();
                b.jump(900);
                long t2 = System.currentTimeMillis();
                b.jump(1000);
                long t3 = System.currentTimeMillis();
                b.jump(0);
                long t4 = System.currentTimeMillis();
                // 查找 for a word the volume does not hold: the whole text read once, in the reader's slices.
                b.find("书中所无", b.start);
                while (b.seek(200) == 0) {
                }
                long t5 = System.currentTimeMillis();
                System.out.println("timer: open " + (t1 - t0) + " jump90 " + (t2 - t1) + " end " + (t3 - t2)
                        + " start " + (t4 - t3) + " total " + b.total + " search " + (t5 - t4));
                long c0 = System.currentTimeMillis();
                b.list();
                long c1 = System.currentTimeMillis();
                if (b.chapters > 0) {
                    long c2 = System.currentTimeMillis();
                    b.titles(b.chapters / 2, 15);
                    long c3 = System.currentTimeMillis();
                    b.jump(900);
                    long c4 = System.currentTimeMillis();
                    b.statusTitle();
                    long c5 = System.currentTimeMillis();
                    b.chapter(2);
                    long c6 = System.currentTimeMillis();
                    b.chapter(-2);
                    long c7 = System.currentTimeMillis();
                    System.out.println("chapters: " + b.chapters + " list " + (c1 - c0) + " titles " + (c3 - c2)
                            + " heading " + (c5 - c4) + " next " + (c6 - c5) + " back " + (c7 - c6));
                }
            } catch (Throwable e) {
                System.out.println("timer: failed " + e);
            }
    }
    public void pauseApp() {}
    public void destroyApp(boolean u) {}
}

class Face extends Canvas {
    protected void paint(Graphics g) {
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0);
        g.drawString("timer", 2, 2, Graphics.TOP | Graphics.LEFT);
    }
}
EOF
# The reader's API classes leave out System.out, which the reader never uses and the timer prints with: the timer
# is compiled with a System and a PrintStream of its own in front of them (never packed: the runtime has its own).
mkdir -p "$work/stubs/java/lang" "$work/stubs/java/io"
cat >"$work/stubs/java/lang/System.java" <<'EOF'
package java.lang;
public final class System {
    public static final java.io.PrintStream out = null;
    public static native long currentTimeMillis();
    public static native void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length);
    public static native String getProperty(String key);
}
EOF
cat >"$work/stubs/java/io/PrintStream.java" <<'EOF'
package java.io;
public class PrintStream {
    public native void println(String s);
}
EOF
ecj -source 1.3 -target 1.3 -nowarn -bootclasspath "$build/reader/api" -d "$work/stubs" \
  "$work/stubs/java/lang/System.java" "$work/stubs/java/io/PrintStream.java" >/dev/null
ecj -source 1.3 -target cldc1.1 -nowarn -bootclasspath "$work/stubs:$build/reader/api" -cp "$build/reader/classes" \
  -d "$work/timer" "$work/timer/Timer.java" >/dev/null
cp "$build/reader/classes/Book.class" "$build/reader/classes/Host.class" "$build/reader/classes/Rules.class" "$work/timer/"
printf 'MIDlet-1: Timer, , Timer\nMIDlet-Name: Timer\nMIDlet-Vendor: Shuxia\nMIDlet-Version: 1.0\nMicroEdition-Configuration: CLDC-1.0\nMicroEdition-Profile: MIDP-1.0\n' >"$work/timer/manifest"
unzip -q -o "$jar" 0 1 -d "$work/timer"
(cd "$work/timer" && jar cfm "$work/timer.jar" manifest ./*.class 0 1)
unzip -q -o "$chjar" 0 1 2 -d "$work/timer"
(cd "$work/timer" && jar cfm "$work/timer-ch.jar" manifest ./*.class 0 1 2)

echo "volume: $chars characters, $(stat -c %s "$jar") bytes"
echo "volume of chapters: $chchars characters, $(stat -c %s "$chjar") bytes; its list 2: $(unzip -p "$chjar" 2 | wc -c) bytes, $(unzip -v "$chjar" 2 | awk '$NF == "2" {print $3}') deflated"
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for emu in plus hex007 microemu; do
  case $emu in microemu) emu_jar=$runtimes/microemulator.jar ;; *) emu_jar=$runtimes/freej2me-$emu.jar ;; esac
  [ -f "$emu_jar" ] || { echo "$emu: NOT RUN (no $emu_jar)"; continue; }
  : >"$work/$emu.txt"
  : >"$work/$emu-ch.txt"
  for r in $(seq 1 "$rounds"); do
    EMU=$emu RUNTIMES=$runtimes SETTLE=0.2 "$drivers/run-midlet.sh" "$jar" "$work/r.png" >/dev/null 2>&1 || true
    first=$(grep -o 'first frame after [0-9.]*' "$work/r.log" | grep -o '[0-9.]*$' || echo '?')
    EMU=$emu RUNTIMES=$runtimes SETTLE=0.2 "$drivers/run-midlet.sh" "$work/timer.jar" "$work/t.png" sleep:12 >/dev/null 2>&1 || true
    timer=$(grep -o 'timer: .*' "$work/t.log" | head -1)
    echo "$emu round $r: first frame ${first} s; $timer"
    echo "$first ${timer#timer: }" >>"$work/$emu.txt"
    EMU=$emu RUNTIMES=$runtimes SETTLE=0.2 "$drivers/run-midlet.sh" "$chjar" "$work/r.png" >/dev/null 2>&1 || true
    first=$(grep -o 'first frame after [0-9.]*' "$work/r.log" | grep -o '[0-9.]*$' || echo '?')
    EMU=$emu RUNTIMES=$runtimes SETTLE=0.2 "$drivers/run-midlet.sh" "$work/timer-ch.jar" "$work/t.png" sleep:4 >/dev/null 2>&1 || true
    timer=$(grep -o 'chapters: .*' "$work/t.log" | head -1)
    echo "$emu round $r: volume of chapters: first frame ${first} s; $timer"
    echo "$first ${timer#chapters: }" >>"$work/$emu-ch.txt"
  done
  printf '%s median: first frame %s s; open %s ms; jump to 90%% %s ms; to the end %s ms; back to the start %s ms; ' "$emu" \
    "$(cut -d' ' -f1 "$work/$emu.txt" | median)" "$(cut -d' ' -f3 "$work/$emu.txt" | median)" \
    "$(cut -d' ' -f5 "$work/$emu.txt" | median)" "$(cut -d' ' -f7 "$work/$emu.txt" | median)" \
    "$(cut -d' ' -f9 "$work/$emu.txt" | median)"
  printf '查找 through the volume %s ms\n' "$(cut -d' ' -f13 "$work/$emu.txt" | median)"
  m() { cut -d' ' -f"$1" "$work/$emu-ch.txt" | median; }
  printf '%s median, volume of %s chapters: first frame %s s; positions read in %s ms; ' "$emu" "$(m 2)" "$(m 1)" "$(m 4)"
  printf 'a screen of titles %s ms; the status title %s ms; 3 %s ms; 1 %s ms\n' "$(m 6)" "$(m 8)" "$(m 10)" "$(m 12)"
done

# ---- the volume's own font
for i in $(seq 1 170); do cat "$root/tests/runtime/books/prose.txt"; done | iconv -f UTF-8 -t GBK >"$work/字库.txt"
"$build/bin/shuxia-cli" "$work/字库.txt" --title 字库 --author 佚名 --size 200k --font 12,16,24 --output-dir "$work/out" >/dev/null
fjar=$(ls "$work/out"/字库/*.jar | sort -V | head -1)
mkdir -p "$work/glyphs/pack"
cat >"$work/glyphs/GlyphTimer.java" <<'EOF'
import java.io.InputStream;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.midlet.MIDlet;

public class GlyphTimer extends MIDlet {
    public void startApp() { Display.getDisplay(this).setCurrent(new Sheet()); }
    public void pauseApp() {}
    public void destroyApp(boolean u) {}
}

class Sheet extends Canvas implements Host {
    Book gl; // the book, reading the volume's font
    Book book;
    boolean done;
    Image[] img;

    public int charWidth(char c, boolean bold) { int a = gl.advance(c); return a > 0 ? a : gl.gw; }
    public InputStream open(String name) { return getClass().getResourceAsStream(name); }

    void runs(Graphics g, int o, int x, int y) {
        byte[] b = gl.cells;
        for (int r = 0, i = 0; r < gl.gh; r++, i--) {
            for (int a = -1, k = 0; k <= gl.gw; k++, i++) {
                if (k < gl.gw && (b[o + (i >> 3)] << (i & 7) & 0x80) != 0) {
                    if (a < 0) a = k;
                } else if (a >= 0) {
                    g.fillRect(x + a, y + r, k - a, 1);
                    a = -1;
                }
            }
        }
    }

    long page(Graphics g, boolean images) throws Exception {
        long t = System.currentTimeMillis();
        for (int i = 0; i < book.count; i++) {
            String s = book.lines[i];
            int[] xs = book.place(i);
            for (int j = 0; j < s.length(); j++) {
                char c = s.charAt(j);
                int o = c <= ' ' || c == '\u3000' ? -1 : gl.cell(c);
                if (o < 0) continue;
                int x = book.margin + xs[j], y = gl.gh + 3 + i * (gl.gh + 3);
                if (!images) {
                    runs(g, o, x, y);
                    continue;
                }
                int k = o / gl.rec; // a cell's slot: the timing holds, though a slot reused shows its old glyph
                if (img[k] == null) {
                    Image m = img[k] = Image.createImage(gl.gw, gl.gh);
                    Graphics mg = m.getGraphics();
                    mg.setColor(0xFFFFFF);
                    mg.fillRect(0, 0, gl.gw, gl.gh);
                    mg.setColor(0);
                    runs(mg, o, 0, 0);
                }
                g.drawImage(img[k], x, y, Graphics.TOP | Graphics.LEFT);
            }
        }
        return System.currentTimeMillis() - t;
    }

    long turns(Graphics g, boolean images) throws Exception {
        long t = System.currentTimeMillis();
        for (int p = 0; p < 10; p++) {
            book.next();
            for (int i = 0; i < book.count; i++) gl.want(book.lines[i]);
            gl.fetch();
            page(g, images);
        }
        return (System.currentTimeMillis() - t) / 10;
    }

    protected void paint(Graphics g) {
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0);
        if (done) return;
        done = true;
        try {
            InputStream in = open("/s");
            int s = in.read() - '0';
            book = new Book(this);
            long t0 = System.currentTimeMillis();
            gl = book.font() ? book : null;
            gl.use(s, 65536);
            long t1 = System.currentTimeMillis();
            book.describe(open("/0"));
            book.open();
            book.fit(getWidth(), (getHeight() - gl.gh - 5) / (gl.gh + 3), 1);
            book.show(0);
            long t2 = System.currentTimeMillis();
            for (int i = 0; i < book.count; i++) gl.want(book.lines[i]);
            gl.fetch();
            long t3 = System.currentTimeMillis();
            String r = page(g, false) + "/" + page(g, false) + "/" + page(g, false);
            img = new Image[gl.cells.length / gl.rec];
            String m = page(g, true) + "/" + page(g, true) + "/" + page(g, true);
            long tr = turns(g, false), ti = turns(g, true);
            System.out.println("glyphs: " + gl.px(s) + " px: entry 4 " + (t1 - t0) + " ms, layout " + (t2 - t1)
                    + " ms, fetch " + (t3 - t2) + " ms; a page by runs " + r + " ms, by images " + m
                    + " ms (the first makes them); a turn by runs " + tr + " ms, by images " + ti + " ms");
        } catch (Throwable e) {
            System.out.println("glyphs: failed " + e);
        }
    }
}
EOF
ecj -source 1.3 -target cldc1.1 -nowarn -bootclasspath "$work/stubs:$build/reader/api" -cp "$build/reader/classes" \
  -d "$work/glyphs/pack" "$work/glyphs/GlyphTimer.java" >/dev/null
cp "$build/reader/classes/Book.class" "$build/reader/classes/Host.class" \
  "$build/reader/classes/Rules.class" "$work/glyphs/pack/"
(cd "$work/glyphs/pack" && unzip -q -o "$fjar" 0 1 '4*')
sed 's/Timer/GlyphTimer/g' "$work/timer/manifest" >"$work/glyphs/manifest"
for s in 0 1 2; do
  printf '%s' "$s" >"$work/glyphs/pack/s"
  (cd "$work/glyphs/pack" && jar cfm "$work/glyphs-$s.jar" "$work/glyphs/manifest" ./*.class 0 1 4* s)
done
echo "volume with its own font: $(stat -c %s "$fjar") bytes"
hide=()
[ "$(id -u)" != 0 ] || hide=(unshare -m "$root/tests/runtime/hide-cjk.sh")
for emu in plus hex007 microemu; do
  case $emu in microemu) emu_jar=$runtimes/microemulator.jar ;; *) emu_jar=$runtimes/freej2me-$emu.jar ;; esac
  [ -f "$emu_jar" ] || continue
  for screen in ${GLYPH_SCREENS:-240x320 480x800}; do
    EMU=$emu LCD_W=${screen%x*} LCD_H=${screen#*x} RUNTIMES=$runtimes SETTLE=0.2 \
      "${hide[@]}" "$drivers/run-midlet.sh" "$fjar" "$work/f.png" >/dev/null 2>&1 || true
    echo "$emu $screen: the reader's first frame in its own 12 px font after" \
      "$(grep -o 'first frame after [0-9.]*' "$work/f.log" | grep -o '[0-9.]*$' || echo '?') s"
    for s in 0 1 2; do
      EMU=$emu LCD_W=${screen%x*} LCD_H=${screen#*x} RUNTIMES=$runtimes SETTLE=0.2 \
        "$drivers/run-midlet.sh" "$work/glyphs-$s.jar" "$work/g.png" sleep:4 >/dev/null 2>&1 || true
      echo "$emu $screen $(grep -o 'glyphs: .*' "$work/g.log" | head -1)"
    done
  done
done
