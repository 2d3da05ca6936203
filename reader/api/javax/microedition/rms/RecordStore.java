// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.rms;

public class RecordStore {
    private RecordStore() {}
    public static native RecordStore openRecordStore(String name, boolean create) throws RecordStoreException, RecordStoreFullException, RecordStoreNotFoundException;
    public static native void deleteRecordStore(String name) throws RecordStoreException, RecordStoreNotFoundException;
    public static native String[] listRecordStores();
    public native void closeRecordStore() throws RecordStoreNotOpenException, RecordStoreException;
    public native int getNumRecords() throws RecordStoreNotOpenException;
    public native int getNextRecordID() throws RecordStoreNotOpenException, RecordStoreException;
    public native int getSize() throws RecordStoreNotOpenException;
    public native int getSizeAvailable() throws RecordStoreNotOpenException;
    public native int addRecord(byte[] data, int offset, int numBytes) throws RecordStoreNotOpenException, RecordStoreException, RecordStoreFullException;
    public native void deleteRecord(int recordId) throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException;
    public native byte[] getRecord(int recordId) throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException;
    public native int getRecordSize(int recordId) throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException;
    public native RecordEnumeration enumerateRecords(RecordFilter filter, RecordComparator comparator, boolean keepUpdated) throws RecordStoreNotOpenException;
    public native void setRecord(int recordId, byte[] newData, int offset, int numBytes) throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException, RecordStoreFullException;
}
