// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class TextBox extends Screen {
    public TextBox(String title, String text, int maxSize, int constraints) {}
    public native String getString();
    public native void setString(String text);
    public native int size();
    public native int getMaxSize();
}
