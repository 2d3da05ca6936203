// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public interface DataInput {
    void readFully(byte[] b) throws IOException;
    boolean readBoolean() throws IOException;
    byte readByte() throws IOException;
    int readUnsignedByte() throws IOException;
    short readShort() throws IOException;
    int readUnsignedShort() throws IOException;
    char readChar() throws IOException;
    int readInt() throws IOException;
    long readLong() throws IOException;
    String readUTF() throws IOException;
}
