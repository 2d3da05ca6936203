// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class Ticker {
    public Ticker(String str) {}
    public native String getString();
    public native void setString(String str);
}
