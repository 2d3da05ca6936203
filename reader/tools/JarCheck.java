import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.CRC32;
import java.util.zip.DataFormatException;
import java.util.zip.Inflater;

/**
 * Checks the reader template as an old phone's installer reads it, byte by byte: the manifest is the
 * first entry and names TomeView; every entry is stored or deflated, has no data descriptor (flag
 * bit 3), no UTF-8 flag, no extra field, no comment, an ASCII name, and the same sizes and CRC in its
 * local header as in the central directory; no zip64; the end record ends the file; nothing is named
 * 0, 1, 2 or 3 (the tool adds those); and the size budgets hold.
 *
 * Usage: JarCheck FILE MAX_BYTES MAX_CLASS_BYTES
 */
public final class JarCheck {
    private final List<String> problems = new ArrayList<>();

    public static void main(String[] args) throws IOException {
        if (args.length != 3) {
            System.err.println("usage: JarCheck FILE MAX_BYTES MAX_CLASS_BYTES");
            System.exit(2);
        }
        JarCheck c = new JarCheck();
        byte[] jar = Files.readAllBytes(new File(args[0]).toPath());
        try {
            c.check(jar, Integer.parseInt(args[1]), Integer.parseInt(args[2]));
        } catch (RuntimeException e) {
            c.problems.add("unreadable archive: " + e);
        }
        for (String p : c.problems) System.out.println("JarCheck: " + p);
        if (!c.problems.isEmpty()) System.exit(1);
    }

    private void check(byte[] jar, int maxBytes, int maxClassBytes) {
        ByteBuffer b = ByteBuffer.wrap(jar).order(ByteOrder.LITTLE_ENDIAN);
        int end = jar.length - 22;
        if (end < 0 || b.getInt(end) != 0x06054b50) {
            problems.add("the end record does not end the file (a comment, or not a zip)");
            return;
        }
        int entries = b.getShort(end + 10) & 0xFFFF;
        int dirSize = b.getInt(end + 12), dirOffset = b.getInt(end + 16);
        if ((b.getShort(end + 8) & 0xFFFF) != entries || b.getShort(end + 4) != 0 || b.getShort(end + 6) != 0) {
            problems.add("multi-disk end record");
        }
        if (dirOffset + dirSize != end) problems.add("the central directory does not reach the end record");

        Map<String, byte[]> content = new HashMap<>();
        List<String> names = new ArrayList<>();
        int classBytes = 0, expectLocal = 0;
        int p = dirOffset;
        StringBuilder sizes = new StringBuilder();
        for (int i = 0; i < entries; i++) {
            if (b.getInt(p) != 0x02014b50) {
                problems.add("broken central directory at entry " + i);
                return;
            }
            int flags = b.getShort(p + 8) & 0xFFFF, method = b.getShort(p + 10) & 0xFFFF;
            int crc = b.getInt(p + 16), packed = b.getInt(p + 20), size = b.getInt(p + 24);
            int nameLen = b.getShort(p + 28) & 0xFFFF, extra = b.getShort(p + 30) & 0xFFFF;
            int comment = b.getShort(p + 32) & 0xFFFF, local = b.getInt(p + 42);
            String name = new String(jar, p + 46, nameLen, StandardCharsets.ISO_8859_1);
            names.add(name);
            String at = "entry " + name + ": ";
            for (int k = 0; k < name.length(); k++) {
                if (name.charAt(k) < 0x20 || name.charAt(k) > 0x7E) problems.add(at + "name is not printable ASCII");
            }
            if (name.matches("[0-3]")) problems.add(at + "the tool adds this name to each volume");
            if ((flags & 8) != 0) problems.add(at + "sizes in a data descriptor (flag bit 3)");
            if ((flags & 0x800) != 0) problems.add(at + "UTF-8 name flag (bit 11)");
            if ((flags & 1) != 0) problems.add(at + "encrypted");
            if (method != 0 && method != 8) problems.add(at + "method " + method + ", neither stored nor deflated");
            if (extra != 0 || comment != 0) problems.add(at + "extra field or comment in the central directory");
            if (packed == -1 || size == -1 || local == -1) problems.add(at + "zip64 sizes");
            if (local != expectLocal) problems.add(at + "local header not where the previous entry ended");

            if (b.getInt(local) != 0x04034b50) {
                problems.add(at + "no local header");
                return;
            }
            int lNameLen = b.getShort(local + 26) & 0xFFFF, lExtra = b.getShort(local + 28) & 0xFFFF;
            if ((b.getShort(local + 6) & 0xFFFF) != flags || (b.getShort(local + 8) & 0xFFFF) != method
                    || b.getInt(local + 14) != crc || b.getInt(local + 18) != packed || b.getInt(local + 22) != size) {
                problems.add(at + "local header differs from the central directory");
            }
            if (lExtra != 0) problems.add(at + "extra field in the local header");
            if (!name.equals(new String(jar, local + 30, lNameLen, StandardCharsets.ISO_8859_1))) {
                problems.add(at + "local name differs");
            }
            int data = local + 30 + lNameLen + lExtra;
            byte[] body = java.util.Arrays.copyOfRange(jar, data, data + packed);
            byte[] plain = method == 8 ? inflate(body, size, at) : body;
            CRC32 c = new CRC32();
            c.update(plain);
            if (plain.length != size || (int) c.getValue() != crc) problems.add(at + "size or CRC wrong");
            content.put(name, plain);
            if (name.endsWith(".class")) classBytes += packed;
            sizes.append(String.format("  %-22s %6d -> %5d%n", name, size, packed));
            expectLocal = data + packed;
            p += 46 + nameLen + extra + comment;
        }
        if (expectLocal != dirOffset) problems.add("bytes between the last entry and the central directory");
        if (names.isEmpty() || !names.get(0).equals("META-INF/MANIFEST.MF")) {
            problems.add("META-INF/MANIFEST.MF is not the first entry");
        } else {
            manifest(new String(content.get(names.get(0)), StandardCharsets.UTF_8), content);
        }
        if (jar.length > maxBytes) problems.add("y.dat is " + jar.length + " bytes, over the budget of " + maxBytes);
        if (classBytes > maxClassBytes) {
            problems.add("classes take " + classBytes + " bytes compressed, over the budget of " + maxClassBytes);
        }
        System.out.print(sizes);
        System.out.println("JarCheck: " + jar.length + " bytes (budget " + maxBytes + "), classes " + classBytes
                + " bytes compressed (budget " + maxClassBytes + ")");
    }

    private byte[] inflate(byte[] body, int size, String at) {
        Inflater inf = new Inflater(true);
        inf.setInput(body);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[4096];
        try {
            while (!inf.finished()) {
                int n = inf.inflate(chunk);
                if (n == 0 && (inf.needsInput() || inf.needsDictionary())) break;
                out.write(chunk, 0, n);
            }
        } catch (DataFormatException e) {
            problems.add(at + "bad deflate data");
        }
        inf.end();
        return out.toByteArray();
    }

    private void manifest(String text, Map<String, byte[]> content) {
        Map<String, String> attrs = new HashMap<>();
        for (String line : text.split("\r?\n")) {
            int colon = line.indexOf(": ");
            if (colon > 0) attrs.put(line.substring(0, colon), line.substring(colon + 2));
        }
        String[][] required = {
            {"MIDlet-Name", null}, {"MIDlet-Vendor", null}, {"MIDlet-Version", null}, {"MIDlet-1", null},
            {"MicroEdition-Profile", "MIDP-1.0"}, {"MicroEdition-Configuration", "CLDC-1.0"},
        };
        for (String[] r : required) {
            String v = attrs.get(r[0]);
            if (v == null || v.isEmpty()) problems.add("manifest lacks " + r[0]);
            else if (r[1] != null && !r[1].equals(v)) problems.add("manifest has " + r[0] + ": " + v);
        }
        String midlet = attrs.get("MIDlet-1");
        if (midlet != null) {
            String[] parts = midlet.split(",", -1);
            if (parts.length != 3 || !parts[2].trim().equals("TomeView")) {
                problems.add("MIDlet-1 does not name TomeView as its class: " + midlet);
            }
        }
        if (!content.containsKey("TomeView.class")) problems.add("TomeView.class is missing");
    }
}
