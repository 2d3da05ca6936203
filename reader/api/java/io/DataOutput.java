// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public interface DataOutput {
    void write(int b) throws IOException;
    void writeBoolean(boolean v) throws IOException;
    void writeByte(int v) throws IOException;
    void writeShort(int v) throws IOException;
    void writeChar(int v) throws IOException;
    void writeInt(int v) throws IOException;
    void writeLong(long v) throws IOException;
    void writeUTF(String s) throws IOException;
}
