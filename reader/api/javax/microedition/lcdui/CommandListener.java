// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public interface CommandListener {
    void commandAction(Command c, Displayable d);
}
