// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class Form extends Screen {
    public Form(String title) {}
    public Form(String title, Item[] items) {}
    public native int append(Item item);
    public native int append(String str);
    public native int append(Image img);
    public native void delete(int itemNum);
    public native int size();
}
