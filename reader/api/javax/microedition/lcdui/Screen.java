// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public abstract class Screen extends Displayable {
    Screen() {}
    public native String getTitle();
    public native void setTitle(String s);
    public native Ticker getTicker();
    public native void setTicker(Ticker ticker);
}
