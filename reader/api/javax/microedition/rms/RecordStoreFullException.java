// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class RecordStoreFullException extends RecordStoreException {
    public RecordStoreFullException() {}
    public RecordStoreFullException(String message) {}
}
