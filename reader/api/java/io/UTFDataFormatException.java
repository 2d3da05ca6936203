// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.io;

public class UTFDataFormatException extends IOException {
    public UTFDataFormatException() {}
    public UTFDataFormatException(String message) {}
}
