// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class IllegalArgumentException extends RuntimeException {
    public IllegalArgumentException() {}
    public IllegalArgumentException(String message) {}
}
