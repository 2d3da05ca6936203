// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public abstract class Displayable {
    Displayable() {}
    public native boolean isShown();
    public native void addCommand(Command cmd);
    public native void removeCommand(Command cmd);
    public native void setCommandListener(CommandListener l);
}
