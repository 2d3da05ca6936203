// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public interface Runnable {
    void run();
}
