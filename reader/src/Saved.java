import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * What the reader remembers about one volume: position, font size, colours and bookmarks, and the
 * bytes of its record. A record of another format or another volume decodes to null.
 */
final class Saved {
    static final int VERSION = 1;
    static final int MAX_MARKS = 16;
    static final int NOTE = 8; // characters of excerpt kept with a bookmark

    int pos;
    int font = 1; // 0 small, 1 medium, 2 large
    boolean night;
    int marks;
    final int[] at = new int[MAX_MARKS];
    final String[] note = new String[MAX_MARKS];

    /** Adds a bookmark in position order; when full, the one nearest the start gives way. */
    void add(int p, String text) {
        if (text.length() > NOTE) text = text.substring(0, NOTE);
        if (marks == MAX_MARKS) remove(0);
        int i = marks++;
        for (; i > 0 && at[i - 1] > p; i--) {
            at[i] = at[i - 1];
            note[i] = note[i - 1];
        }
        at[i] = p;
        note[i] = text;
    }

    void remove(int i) {
        if (i < 0 || i >= marks) return;
        marks--;
        System.arraycopy(at, i + 1, at, i, marks - i);
        System.arraycopy(note, i + 1, note, i, marks - i);
        note[marks] = null;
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
            d.writeBoolean(night);
            d.writeByte(marks);
            for (int i = 0; i < marks; i++) {
                d.writeInt(at[i]);
                d.writeUTF(note[i]);
            }
            d.close();
        } catch (IOException e) { // not from a byte array
        }
        return b.toByteArray();
    }

    /** Decodes a record written for this volume's key, or returns null. */
    static Saved decode(byte[] r, int key) {
        if (r == null) return null;
        try {
            DataInputStream d = new DataInputStream(new ByteArrayInputStream(r));
            if (d.readByte() != 'S' || d.readByte() != 'X' || d.readByte() != VERSION) return null;
            if (d.readInt() != key) return null;
            Saved s = new Saved();
            s.pos = d.readInt();
            s.font = d.readByte();
            s.night = d.readBoolean();
            int m = d.readByte();
            if (s.pos < 0 || s.font < 0 || s.font > 2 || m < 0 || m > MAX_MARKS) return null;
            for (int i = 0; i < m; i++) {
                int p = d.readInt();
                String t = d.readUTF();
                if (p < 0) return null;
                s.add(p, t);
            }
            return s;
        } catch (IOException e) {
            return null;
        }
    }
}
