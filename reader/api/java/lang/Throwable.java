// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class Throwable {
    public Throwable() {}
    public Throwable(String message) {}
    public native String getMessage();
    public native String toString();
    public native void printStackTrace();
}
