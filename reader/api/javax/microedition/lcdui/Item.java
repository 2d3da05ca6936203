// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public abstract class Item {
    Item() {}
    public native String getLabel();
    public native void setLabel(String label);
}
