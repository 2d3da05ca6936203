import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * What the reader remembers about one volume: position, font size, line spacing, margins, colour
 * scheme, what the status line counts, the pace of turning pages by itself, and bookmarks with their
 * names; and the bytes of its record. A record of another format or another volume decodes to null;
 * one written by an earlier version still reads.
 */
final class Saved {
    static final int VERSION = 3;
    static final int MAX_MARKS = 64;
    static final int NOTE = 12; // characters of excerpt kept with a bookmark
    static final int SLOWEST = 60, FASTEST = 5; // seconds between pages turned by themselves

    int pos;
    int font = 1; // 0 small, 1 medium, 2 large
    int scheme; // 0 day, 1 night, 2 eye care
    int spacing = 1, margins = 1; // 0 tight or narrow, 1 medium, 2 loose or wide
    int counts; // what the status line counts: 0 the volume's percent, 1 pages of the chapter
    int pace = 15;
    int marks;
    final int[] at = new int[MAX_MARKS];
    final String[] note = new String[MAX_MARKS];
    final String[] name = new String[MAX_MARKS]; // "" until the reader names the bookmark

    /** Adds a bookmark in position order; false, and nothing dropped, when the list is full. */
    boolean add(int p, String text) {
        if (marks == MAX_MARKS) return false;
        if (text.length() > NOTE) text = text.substring(0, NOTE);
        int i = marks++;
        for (; i > 0 && at[i - 1] > p; i--) {
            at[i] = at[i - 1];
            note[i] = note[i - 1];
            name[i] = name[i - 1];
        }
        at[i] = p;
        note[i] = text;
        name[i] = "";
        return true;
    }

    void remove(int i) {
        if (i < 0 || i >= marks) return;
        marks--;
        System.arraycopy(at, i + 1, at, i, marks - i);
        System.arraycopy(note, i + 1, note, i, marks - i);
        System.arraycopy(name, i + 1, name, i, marks - i);
        note[marks] = name[marks] = null;
    }

    /** The record: "SX", a version byte, the volume key, then the fields. */
    byte[] encode(int key) {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        try {
            d.writeByte('S');
            d.writeByte('X');
            d.writeByte(VERSION);
            d.writeInt(key);
            d.writeInt(pos);
            d.writeByte(font);
            d.writeByte(scheme);
            d.writeByte(pace);
            d.writeByte(spacing);
            d.writeByte(margins);
            d.writeByte(counts);
            d.writeByte(marks);
            for (int i = 0; i < marks; i++) {
                d.writeInt(at[i]);
                d.writeUTF(note[i]);
                d.writeUTF(name[i]);
            }
            d.close();
        } catch (IOException e) { // not from a byte array
        }
        return b.toByteArray();
    }

    /**
     * Decodes a record written for this volume's key, or returns null. Version 1 (night on or off, up to
     * 16 bookmarks) reads as the day or night scheme at the usual pace; versions 1 and 2 read with
     * medium spacing and margins, the percent on the status line and unnamed bookmarks.
     */
    static Saved decode(byte[] r, int key) {
        if (r == null) return null;
        try {
            DataInputStream d = new DataInputStream(new ByteArrayInputStream(r));
            if (d.readByte() != 'S' || d.readByte() != 'X') return null;
            int v = d.readByte();
            if (v < 1 || v > VERSION || d.readInt() != key) return null;
            Saved s = new Saved();
            s.pos = d.readInt();
            s.font = d.readByte();
            s.scheme = d.readByte();
            if (v > 1) s.pace = d.readByte();
            if (v > 2) {
                s.spacing = d.readUnsignedByte();
                s.margins = d.readUnsignedByte();
                s.counts = d.readUnsignedByte();
            }
            int m = d.readByte();
            if (s.pos < 0 || s.font < 0 || s.font > 2 || s.scheme < 0 || s.scheme > (v > 1 ? 2 : 1) || s.pace < FASTEST
                    || s.pace > SLOWEST || s.spacing > 2 || s.margins > 2 || s.counts > 1 || m < 0 || m > (v > 1 ? MAX_MARKS : 16)) {
                return null;
            }
            for (int i = 0; i < m; i++) {
                int p = d.readInt();
                String t = d.readUTF(), named = v > 2 ? d.readUTF() : "";
                if (p < 0) return null;
                s.add(p, t);
                s.name[s.marks - 1] = named;
            }
            return s;
        } catch (IOException e) {
            return null;
        }
    }
}
