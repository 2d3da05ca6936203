// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class InterruptedException extends Exception {
    public InterruptedException() {}
    public InterruptedException(String message) {}
}
