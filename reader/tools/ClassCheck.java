import java.io.DataInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Enumeration;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Checks that class files will load on a CLDC 1.0 / MIDP 1.0 phone, which the compiler cannot tell:
 * class version 45.3; a StackMap frame at every branch target and handler; no jsr/ret; no float or
 * double in constants, descriptors, opcodes or arrays; no class outside the CLDC 1.0 / MIDP 1.0
 * classes and the classes checked together; no MIDP 2.0 member of a MIDP 1.0 class.
 *
 * Usage: ClassCheck FILE.jar | CLASS_FILE... ; ClassCheck --api DIR checks that a compile-only API
 * holds only classes of that list. Prints one line per problem and exits 1 if there is any.
 */
public final class ClassCheck {
    static final Set<String> PLATFORM = new HashSet<>(Arrays.asList(
            // CLDC 1.0
            "java/io/ByteArrayInputStream", "java/io/ByteArrayOutputStream", "java/io/DataInput",
            "java/io/DataInputStream", "java/io/DataOutput", "java/io/DataOutputStream", "java/io/EOFException",
            "java/io/InputStream", "java/io/InputStreamReader", "java/io/InterruptedIOException",
            "java/io/IOException", "java/io/OutputStream", "java/io/OutputStreamWriter", "java/io/PrintStream",
            "java/io/Reader", "java/io/UnsupportedEncodingException", "java/io/UTFDataFormatException",
            "java/io/Writer",
            "java/lang/ArithmeticException", "java/lang/ArrayIndexOutOfBoundsException",
            "java/lang/ArrayStoreException", "java/lang/Boolean", "java/lang/Byte", "java/lang/Character",
            "java/lang/Class", "java/lang/ClassCastException", "java/lang/ClassNotFoundException",
            "java/lang/Error", "java/lang/Exception", "java/lang/IllegalAccessException",
            "java/lang/IllegalArgumentException", "java/lang/IllegalMonitorStateException",
            "java/lang/IllegalThreadStateException", "java/lang/IndexOutOfBoundsException",
            "java/lang/InstantiationException", "java/lang/Integer", "java/lang/InterruptedException",
            "java/lang/Long", "java/lang/Math", "java/lang/NegativeArraySizeException",
            "java/lang/NullPointerException", "java/lang/NumberFormatException", "java/lang/Object",
            "java/lang/OutOfMemoryError", "java/lang/Runnable", "java/lang/Runtime", "java/lang/RuntimeException",
            "java/lang/SecurityException", "java/lang/Short", "java/lang/String", "java/lang/StringBuffer",
            "java/lang/StringIndexOutOfBoundsException", "java/lang/System", "java/lang/Thread",
            "java/lang/Throwable", "java/lang/VirtualMachineError",
            "java/util/Calendar", "java/util/Date", "java/util/EmptyStackException", "java/util/Enumeration",
            "java/util/Hashtable", "java/util/NoSuchElementException", "java/util/Random", "java/util/Stack",
            "java/util/TimeZone", "java/util/Vector",
            "javax/microedition/io/Connection", "javax/microedition/io/ConnectionNotFoundException",
            "javax/microedition/io/Connector", "javax/microedition/io/ContentConnection",
            "javax/microedition/io/Datagram", "javax/microedition/io/DatagramConnection",
            "javax/microedition/io/InputConnection", "javax/microedition/io/OutputConnection",
            "javax/microedition/io/StreamConnection", "javax/microedition/io/StreamConnectionNotifier",
            // MIDP 1.0
            "java/lang/IllegalStateException", "java/util/Timer", "java/util/TimerTask",
            "javax/microedition/io/HttpConnection",
            "javax/microedition/lcdui/Alert", "javax/microedition/lcdui/AlertType", "javax/microedition/lcdui/Canvas",
            "javax/microedition/lcdui/Choice", "javax/microedition/lcdui/ChoiceGroup",
            "javax/microedition/lcdui/Command", "javax/microedition/lcdui/CommandListener",
            "javax/microedition/lcdui/DateField", "javax/microedition/lcdui/Display",
            "javax/microedition/lcdui/Displayable", "javax/microedition/lcdui/Font", "javax/microedition/lcdui/Form",
            "javax/microedition/lcdui/Gauge", "javax/microedition/lcdui/Graphics", "javax/microedition/lcdui/Image",
            "javax/microedition/lcdui/ImageItem", "javax/microedition/lcdui/Item",
            "javax/microedition/lcdui/ItemStateListener", "javax/microedition/lcdui/List",
            "javax/microedition/lcdui/Screen", "javax/microedition/lcdui/StringItem",
            "javax/microedition/lcdui/TextBox", "javax/microedition/lcdui/TextField",
            "javax/microedition/lcdui/Ticker",
            "javax/microedition/midlet/MIDlet", "javax/microedition/midlet/MIDletStateChangeException",
            "javax/microedition/rms/InvalidRecordIDException", "javax/microedition/rms/RecordComparator",
            "javax/microedition/rms/RecordEnumeration", "javax/microedition/rms/RecordFilter",
            "javax/microedition/rms/RecordListener", "javax/microedition/rms/RecordStore",
            "javax/microedition/rms/RecordStoreException", "javax/microedition/rms/RecordStoreFullException",
            "javax/microedition/rms/RecordStoreNotFoundException",
            "javax/microedition/rms/RecordStoreNotOpenException"));

    /** Members that MIDP 2.0 added to MIDP 1.0 classes (class.name, or class.name+descriptor). */
    static final Set<String> LATER_MEMBERS = new HashSet<>(Arrays.asList(
            "javax/microedition/lcdui/Canvas.setFullScreenMode", "javax/microedition/lcdui/Canvas.sizeChanged",
            "javax/microedition/lcdui/Displayable.getTitle", "javax/microedition/lcdui/Displayable.setTitle",
            "javax/microedition/lcdui/Displayable.getWidth", "javax/microedition/lcdui/Displayable.getHeight",
            "javax/microedition/lcdui/Displayable.getTicker", "javax/microedition/lcdui/Displayable.setTicker",
            "javax/microedition/lcdui/Graphics.drawRGB", "javax/microedition/lcdui/Graphics.drawRegion",
            "javax/microedition/lcdui/Graphics.fillTriangle", "javax/microedition/lcdui/Graphics.copyArea",
            "javax/microedition/lcdui/Font.getFont(I)Ljavax/microedition/lcdui/Font;",
            "javax/microedition/lcdui/Display.vibrate", "javax/microedition/lcdui/Display.flashBacklight",
            "javax/microedition/lcdui/Display.setCurrentItem",
            "javax/microedition/midlet/MIDlet.platformRequest", "javax/microedition/midlet/MIDlet.checkPermission",
            "javax/microedition/rms/RecordStore.openRecordStore(Ljava/lang/String;ZIZ)"
                    + "Ljavax/microedition/rms/RecordStore;",
            "javax/microedition/rms/RecordStore.openRecordStore(Ljava/lang/String;Ljava/lang/String;"
                    + "Ljava/lang/String;)Ljavax/microedition/rms/RecordStore;"));

    private final List<String> problems = new ArrayList<>();
    private Set<String> own = new HashSet<>();
    private String where;

    public static void main(String[] args) throws IOException {
        ClassCheck c = new ClassCheck();
        Map<String, byte[]> classes = new TreeMap<>();
        if (args.length == 2 && args[0].equals("--api")) {
            c.checkApi(new File(args[1]), "");
        } else if (args.length == 1 && args[0].endsWith(".jar") || args.length == 1 && args[0].endsWith(".dat")) {
            try (ZipFile z = new ZipFile(args[0])) {
                for (Enumeration<? extends ZipEntry> e = z.entries(); e.hasMoreElements();) {
                    ZipEntry entry = e.nextElement();
                    if (!entry.getName().endsWith(".class")) continue;
                    try (InputStream in = z.getInputStream(entry)) {
                        classes.put(entry.getName(), in.readAllBytes());
                    }
                }
            }
        } else if (args.length > 0) {
            for (String a : args) classes.put(new File(a).getName(), Files.readAllBytes(new File(a).toPath()));
        } else {
            System.err.println("usage: ClassCheck FILE.jar | CLASS_FILE... | --api DIR");
            System.exit(2);
        }
        for (String name : classes.keySet()) c.own.add(name.substring(0, name.length() - 6));
        for (Map.Entry<String, byte[]> e : classes.entrySet()) {
            c.where = e.getKey();
            try {
                c.check(new DataInputStream(new java.io.ByteArrayInputStream(e.getValue())));
            } catch (IOException | RuntimeException x) {
                c.problem("unreadable class file: " + x);
            }
        }
        for (String p : c.problems) System.out.println("ClassCheck: " + p);
        if (!c.problems.isEmpty()) System.exit(1);
        System.out.println("ClassCheck: " + (classes.isEmpty() ? "API" : classes.size() + " classes") + " OK");
    }

    private void problem(String p) {
        problems.add(where + ": " + p);
    }

    private void checkApi(File dir, String pkg) {
        File[] files = dir.listFiles();
        if (files == null) return;
        for (File f : files) {
            if (f.isDirectory()) {
                checkApi(f, pkg + f.getName() + "/");
            } else if (f.getName().endsWith(".class")) {
                String name = pkg + f.getName().substring(0, f.getName().length() - 6);
                where = name;
                if (!PLATFORM.contains(name)) problem("not a CLDC 1.0 / MIDP 1.0 class");
            }
        }
    }

    // ---- one class file

    private Object[] pool;
    private int[] tags;

    private void check(DataInputStream in) throws IOException {
        if (in.readInt() != 0xCAFEBABE) {
            problem("not a class file");
            return;
        }
        int minor = in.readUnsignedShort(), major = in.readUnsignedShort();
        if (major != 45 || minor != 3) problem("class version " + major + "." + minor + ", not 45.3");
        readPool(in);
        in.readUnsignedShort(); // access
        in.readUnsignedShort(); // this
        in.readUnsignedShort(); // super
        int interfaces = in.readUnsignedShort();
        for (int i = 0; i < interfaces; i++) in.readUnsignedShort();
        for (int kind = 0; kind < 2; kind++) { // fields, then methods
            int count = in.readUnsignedShort();
            for (int i = 0; i < count; i++) {
                in.readUnsignedShort();
                String name = utf(in.readUnsignedShort());
                String desc = utf(in.readUnsignedShort());
                descriptor(desc, name);
                int attributes = in.readUnsignedShort();
                for (int a = 0; a < attributes; a++) {
                    String an = utf(in.readUnsignedShort());
                    byte[] body = new byte[in.readInt()];
                    in.readFully(body);
                    if (kind == 1 && an.equals("Code")) code(name + desc, body);
                }
            }
        }
        int attributes = in.readUnsignedShort();
        for (int a = 0; a < attributes; a++) {
            in.readUnsignedShort();
            in.skipBytes(in.readInt());
        }
    }

    private String utf(int i) {
        return (String) pool[i];
    }

    private void readPool(DataInputStream in) throws IOException {
        int n = in.readUnsignedShort();
        pool = new Object[n];
        tags = new int[n];
        for (int i = 1; i < n; i++) {
            int tag = in.readUnsignedByte();
            tags[i] = tag;
            switch (tag) {
                case 1: pool[i] = in.readUTF(); break;
                case 3: in.readInt(); break;
                case 4: in.readInt(); problem("float constant"); break;
                case 5: in.readLong(); i++; break;
                case 6: in.readLong(); i++; problem("double constant"); break;
                case 7: case 8: pool[i] = new int[] {in.readUnsignedShort()}; break;
                case 9: case 10: case 11: case 12:
                    pool[i] = new int[] {in.readUnsignedShort(), in.readUnsignedShort()};
                    break;
                default: throw new IOException("constant tag " + tag + " does not exist in a 45.3 class");
            }
        }
        for (int i = 1; i < n; i++) {
            if (tags[i] == 7) {
                String c = utf(((int[]) pool[i])[0]);
                if (c.startsWith("[")) descriptor(c, "array type");
                else reference(c);
            } else if (tags[i] == 12) {
                int[] nt = (int[]) pool[i];
                descriptor(utf(nt[1]), utf(nt[0]));
            } else if (tags[i] >= 9 && tags[i] <= 11) {
                int[] ref = (int[]) pool[i];
                String owner = utf(((int[]) pool[ref[0]])[0]);
                int[] nt = (int[]) pool[ref[1]];
                String name = utf(nt[0]);
                if (LATER_MEMBERS.contains(owner + "." + name) || LATER_MEMBERS.contains(owner + "." + name + utf(nt[1]))) {
                    problem("uses " + owner + "." + name + ", which MIDP 1.0 does not have");
                }
            }
        }
    }

    private void reference(String cls) {
        if (!own.contains(cls) && !PLATFORM.contains(cls)) problem("refers to " + cls + ", not in CLDC 1.0 / MIDP 1.0");
    }

    private void descriptor(String d, String of) {
        for (int i = 0; i < d.length(); i++) {
            char c = d.charAt(i);
            if (c == 'L') {
                int end = d.indexOf(';', i);
                reference(d.substring(i + 1, end));
                i = end;
            } else if (c == 'F' || c == 'D') {
                problem(of + " has float or double in its type " + d);
            }
        }
    }

    // ---- bytecode

    private static final int[] LENGTH = new int[256];
    private static final boolean[] FLOATING = new boolean[256];

    static {
        Arrays.fill(LENGTH, 1);
        for (int op : new int[] {0x10, 0x12, 0x15, 0x16, 0x17, 0x18, 0x19, 0x36, 0x37, 0x38, 0x39, 0x3a, 0xa9, 0xbc}) {
            LENGTH[op] = 2;
        }
        for (int op = 0x99; op <= 0xa8; op++) LENGTH[op] = 3;
        for (int op = 0xb2; op <= 0xb8; op++) LENGTH[op] = 3;
        for (int op : new int[] {0x11, 0x13, 0x14, 0x84, 0xbb, 0xbd, 0xc0, 0xc1, 0xc6, 0xc7}) LENGTH[op] = 3;
        LENGTH[0xc5] = 4;
        for (int op : new int[] {0xb9, 0xba, 0xc8, 0xc9}) LENGTH[op] = 5;
        int[] floating = {0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x17, 0x18, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
            0x30, 0x31, 0x38, 0x39, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x51, 0x52, 0x62, 0x63, 0x66,
            0x67, 0x6a, 0x6b, 0x6e, 0x6f, 0x72, 0x73, 0x76, 0x77, 0x86, 0x87, 0x89, 0x8a, 0x8b, 0x8c, 0x8d, 0x8e,
            0x8f, 0x90, 0x95, 0x96, 0x97, 0x98, 0xae, 0xaf};
        for (int op : floating) FLOATING[op] = true;
    }

    private void code(String method, byte[] body) {
        String saved = where;
        where = where + " " + method;
        java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(body);
        b.getShort();
        b.getShort();
        int length = b.getInt();
        int codeStart = b.position();
        Set<Integer> targets = new HashSet<>();
        int pc = 0;
        while (pc < length) {
            int op = body[codeStart + pc] & 0xFF;
            int size = LENGTH[op];
            if (FLOATING[op]) problem("float or double opcode 0x" + Integer.toHexString(op) + " at " + pc);
            if (op == 0xa8 || op == 0xa9 || op == 0xc9) problem("jsr/ret at " + pc + ": not allowed on the phone");
            if (op == 0xbc) {
                int type = body[codeStart + pc + 1];
                if (type == 6 || type == 7) problem("float or double array at " + pc);
            }
            if (op >= 0x99 && op <= 0xa8 || op == 0xc6 || op == 0xc7) {
                targets.add(pc + b.getShort(codeStart + pc + 1));
            } else if (op == 0xc8) {
                targets.add(pc + b.getInt(codeStart + pc + 1));
            } else if (op == 0xaa || op == 0xab) {
                int p = (pc + 4) & ~3;
                targets.add(pc + b.getInt(codeStart + p));
                if (op == 0xaa) {
                    int low = b.getInt(codeStart + p + 4), high = b.getInt(codeStart + p + 8);
                    for (int k = 0; k <= high - low; k++) targets.add(pc + b.getInt(codeStart + p + 12 + 4 * k));
                    size = p + 12 + 4 * (high - low + 1) - pc;
                } else {
                    int pairs = b.getInt(codeStart + p + 4);
                    for (int k = 0; k < pairs; k++) targets.add(pc + b.getInt(codeStart + p + 12 + 8 * k));
                    size = p + 8 + 8 * pairs - pc;
                }
            } else if (op == 0xc4) {
                size = (body[codeStart + pc + 1] & 0xFF) == 0x84 ? 6 : 4;
                if (FLOATING[body[codeStart + pc + 1] & 0xFF]) problem("float or double opcode after wide at " + pc);
            }
            pc += size;
        }
        b.position(codeStart + length);
        int handlers = b.getShort() & 0xFFFF;
        for (int i = 0; i < handlers; i++) {
            b.getShort();
            b.getShort();
            targets.add(b.getShort() & 0xFFFF);
            b.getShort();
        }
        Set<Integer> frames = null;
        int attributes = b.getShort() & 0xFFFF;
        for (int i = 0; i < attributes; i++) {
            String name = utf(b.getShort() & 0xFFFF);
            int len = b.getInt();
            int next = b.position() + len;
            if (name.equals("StackMap")) frames = stackMap(b);
            b.position(next);
        }
        if (!targets.isEmpty()) {
            if (frames == null) {
                problem("branches but has no StackMap: not preverified");
            } else {
                targets.removeAll(frames);
                if (!targets.isEmpty()) problem("no StackMap frame at " + targets);
            }
        }
        where = saved;
    }

    private Set<Integer> stackMap(java.nio.ByteBuffer b) {
        Set<Integer> offsets = new HashSet<>();
        int n = b.getShort() & 0xFFFF;
        for (int i = 0; i < n; i++) {
            offsets.add(b.getShort() & 0xFFFF);
            for (int part = 0; part < 2; part++) { // locals, then stack
                int items = b.getShort() & 0xFFFF;
                for (int k = 0; k < items; k++) {
                    int tag = b.get();
                    if (tag == 2 || tag == 3) problem("float or double in a StackMap frame");
                    if (tag == 7 || tag == 8) b.getShort();
                }
            }
        }
        return offsets;
    }
}
