// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class ClassNotFoundException extends Exception {
    public ClassNotFoundException() {}
    public ClassNotFoundException(String message) {}
}
