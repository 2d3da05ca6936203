// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class Exception extends Throwable {
    public Exception() {}
    public Exception(String message) {}
}
