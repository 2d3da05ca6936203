import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.util.Arrays;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * Packs the reader template: the manifest first, then the class files in name order, with one fixed
 * timestamp, so that the same classes always give the same bytes. The layout is the plain one old
 * installers accept: sizes and CRC in the local headers, no extra fields, no comments, no zip64.
 * Every volume carries these bytes, so each entry is deflated as hard as Zopfli can, at a thousand
 * iterations (about a twentieth smaller than zlib's best), or by zlib when ZOPFLI is not given.
 *
 * Usage: Pack OUT.jar MANIFEST.MF CLASS_DIR [ZOPFLI]
 */
public final class Pack {
    private static final int DOS_TIME = 0; // 00:00:00
    private static final int DOS_DATE = (20 << 9) | (1 << 5) | 1; // 2000-01-01

    public static void main(String[] args) throws IOException {
        if (args.length != 3 && args.length != 4) {
            System.err.println("usage: Pack OUT.jar MANIFEST.MF CLASS_DIR [ZOPFLI]");
            System.exit(2);
        }
        zopfli = args.length == 4 ? args[3] : null;
        File[] classes = new File(args[2]).listFiles((d, name) -> name.endsWith(".class"));
        if (classes == null || classes.length == 0) {
            System.err.println("Pack: no class files in " + args[2]);
            System.exit(1);
        }
        Arrays.sort(classes);
        ByteArrayOutputStream zip = new ByteArrayOutputStream();
        ByteArrayOutputStream central = new ByteArrayOutputStream();
        int entries = 0;
        entries += add(zip, central, "META-INF/MANIFEST.MF", new File(args[1]));
        for (File c : classes) entries += add(zip, central, c.getName(), c);
        int centralOffset = zip.size();
        central.writeTo(zip);
        le(zip, 0x06054b50, 4);
        le(zip, 0, 2); // this disk
        le(zip, 0, 2); // disk with the directory
        le(zip, entries, 2);
        le(zip, entries, 2);
        le(zip, central.size(), 4);
        le(zip, centralOffset, 4);
        le(zip, 0, 2); // no comment
        File out = new File(args[0]);
        File tmp = new File(out.getPath() + ".tmp");
        try (FileOutputStream f = new FileOutputStream(tmp)) {
            zip.writeTo(f);
        }
        Files.move(tmp.toPath(), out.toPath(), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
    }

    private static String zopfli;

    /** The raw deflate stream of file: zlib's best, or Zopfli's when that is smaller. */
    private static byte[] deflate(File file, byte[] data) throws IOException {
        Deflater d = new Deflater(Deflater.BEST_COMPRESSION, true);
        d.setInput(data);
        d.finish();
        ByteArrayOutputStream packed = new ByteArrayOutputStream();
        byte[] chunk = new byte[4096];
        while (!d.finished()) packed.write(chunk, 0, d.deflate(chunk));
        d.end();
        if (zopfli == null) return packed.toByteArray();
        Process p = new ProcessBuilder(zopfli, "--i1000", "--deflate", "-c", file.getPath())
                .redirectError(ProcessBuilder.Redirect.INHERIT).start();
        byte[] z = p.getInputStream().readAllBytes();
        try {
            if (p.waitFor() != 0) throw new IOException(zopfli + " failed on " + file);
        } catch (InterruptedException e) {
            throw new IOException(e);
        }
        return z.length > 0 && z.length < packed.size() ? z : packed.toByteArray();
    }

    private static int add(ByteArrayOutputStream zip, ByteArrayOutputStream central, String name, File file)
            throws IOException {
        byte[] data = Files.readAllBytes(file.toPath());
        CRC32 crc = new CRC32();
        crc.update(data);
        byte[] packed = deflate(file, data);
        boolean stored = packed.length >= data.length;
        byte[] body = stored ? data : packed;
        int method = stored ? 0 : 8;
        int version = stored ? 10 : 20;
        byte[] n = name.getBytes(java.nio.charset.StandardCharsets.US_ASCII);
        int offset = zip.size();

        le(zip, 0x04034b50, 4);
        le(zip, version, 2);
        le(zip, 0, 2); // flags
        le(zip, method, 2);
        le(zip, DOS_TIME, 2);
        le(zip, DOS_DATE, 2);
        le(zip, (int) crc.getValue(), 4);
        le(zip, body.length, 4);
        le(zip, data.length, 4);
        le(zip, n.length, 2);
        le(zip, 0, 2); // extra
        zip.write(n, 0, n.length);
        zip.write(body, 0, body.length);

        le(central, 0x02014b50, 4);
        le(central, 20, 2); // made by: MS-DOS, 2.0
        le(central, version, 2);
        le(central, 0, 2);
        le(central, method, 2);
        le(central, DOS_TIME, 2);
        le(central, DOS_DATE, 2);
        le(central, (int) crc.getValue(), 4);
        le(central, body.length, 4);
        le(central, data.length, 4);
        le(central, n.length, 2);
        le(central, 0, 2); // extra
        le(central, 0, 2); // comment
        le(central, 0, 2); // disk
        le(central, 0, 2); // internal attributes
        le(central, 0, 4); // external attributes
        le(central, offset, 4);
        central.write(n, 0, n.length);
        return 1;
    }

    private static void le(ByteArrayOutputStream out, int v, int bytes) {
        for (int i = 0; i < bytes; i++) out.write(v >>> (8 * i));
    }
}
