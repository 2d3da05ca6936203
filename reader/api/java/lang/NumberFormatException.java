// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class NumberFormatException extends IllegalArgumentException {
    public NumberFormatException() {}
    public NumberFormatException(String message) {}
}
