// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.midlet;

public class MIDletStateChangeException extends Exception {
    public MIDletStateChangeException() {}
    public MIDletStateChangeException(String s) {}
}
