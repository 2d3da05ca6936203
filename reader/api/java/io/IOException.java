// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class IOException extends java.lang.Exception {
    public IOException() {}
    public IOException(String message) {}
}
