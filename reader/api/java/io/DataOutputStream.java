// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class DataOutputStream extends OutputStream implements DataOutput {
    public DataOutputStream(OutputStream out) {}
    public native void write(int b) throws IOException;
    public final native void writeBoolean(boolean v) throws IOException;
    public final native void writeByte(int v) throws IOException;
    public final native void writeShort(int v) throws IOException;
    public final native void writeChar(int v) throws IOException;
    public final native void writeInt(int v) throws IOException;
    public final native void writeLong(long v) throws IOException;
    public final native void writeUTF(String s) throws IOException;
}
