// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class RuntimeException extends Exception {
    public RuntimeException() {}
    public RuntimeException(String message) {}
}
