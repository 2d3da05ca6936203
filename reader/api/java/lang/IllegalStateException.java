// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class IllegalStateException extends RuntimeException {
    public IllegalStateException() {}
    public IllegalStateException(String message) {}
}
