// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class UnsupportedEncodingException extends IOException {
    public UnsupportedEncodingException() {}
    public UnsupportedEncodingException(String message) {}
}
