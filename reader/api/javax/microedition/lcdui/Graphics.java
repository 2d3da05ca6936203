// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class Graphics {
    public static final int HCENTER = 1;
    public static final int VCENTER = 2;
    public static final int LEFT = 4;
    public static final int RIGHT = 8;
    public static final int TOP = 16;
    public static final int BOTTOM = 32;
    public static final int BASELINE = 64;
    public static final int SOLID = 0;
    public static final int DOTTED = 1;
    Graphics() {}
    public native void setColor(int RGB);
    public native void setColor(int red, int green, int blue);
    public native int getColor();
    public native void setFont(Font font);
    public native Font getFont();
    public native void setClip(int x, int y, int width, int height);
    public native void clipRect(int x, int y, int width, int height);
    public native void translate(int x, int y);
    public native void drawLine(int x1, int y1, int x2, int y2);
    public native void fillRect(int x, int y, int width, int height);
    public native void drawRect(int x, int y, int width, int height);
    public native void drawString(String str, int x, int y, int anchor);
    public native void drawSubstring(String str, int offset, int len, int x, int y, int anchor);
    public native void drawChar(char character, int x, int y, int anchor);
    public native void drawChars(char[] data, int offset, int length, int x, int y, int anchor);
    public native void drawImage(Image img, int x, int y, int anchor);
}
