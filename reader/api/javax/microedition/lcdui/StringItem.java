// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class StringItem extends Item {
    public StringItem(String label, String text) {}
    public native String getText();
    public native void setText(String text);
}
