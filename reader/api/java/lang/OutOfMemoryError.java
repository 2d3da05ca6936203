// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class OutOfMemoryError extends VirtualMachineError {
    public OutOfMemoryError() {}
    public OutOfMemoryError(String message) {}
}
