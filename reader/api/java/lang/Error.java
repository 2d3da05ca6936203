// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class Error extends Throwable {
    public Error() {}
    public Error(String message) {}
}
