// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class RecordStoreException extends Exception {
    public RecordStoreException() {}
    public RecordStoreException(String message) {}
}
