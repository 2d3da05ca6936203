// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public interface RecordFilter {
    boolean matches(byte[] candidate);
}
