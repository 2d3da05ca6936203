// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class RecordStoreNotOpenException extends RecordStoreException {
    public RecordStoreNotOpenException() {}
    public RecordStoreNotOpenException(String message) {}
}
