// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class InvalidRecordIDException extends RecordStoreException {
    public InvalidRecordIDException() {}
    public InvalidRecordIDException(String message) {}
}
