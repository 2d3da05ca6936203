// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class EOFException extends IOException {
    public EOFException() {}
    public EOFException(String message) {}
}
