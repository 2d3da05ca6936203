// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class Display {
    private Display() {}
    public static native Display getDisplay(javax.microedition.midlet.MIDlet m);
    public native Displayable getCurrent();
    public native void setCurrent(Displayable next);
    public native void setCurrent(Alert alert, Displayable next);
    public native void callSerially(Runnable r);
    public native boolean isColor();
    public native int numColors();
}
