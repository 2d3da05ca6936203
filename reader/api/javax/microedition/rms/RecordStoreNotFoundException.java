// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class RecordStoreNotFoundException extends RecordStoreException {
    public RecordStoreNotFoundException() {}
    public RecordStoreNotFoundException(String message) {}
}
