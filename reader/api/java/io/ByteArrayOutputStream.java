// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class ByteArrayOutputStream extends OutputStream {
    public ByteArrayOutputStream() {}
    public ByteArrayOutputStream(int size) {}
    public native void write(int b);
    public native byte[] toByteArray();
    public native int size();
    public native void reset();
}
