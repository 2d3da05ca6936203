// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public abstract class VirtualMachineError extends Error {
    public VirtualMachineError() {}
    public VirtualMachineError(String message) {}
}
