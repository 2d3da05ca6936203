// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.lcdui;

public class List extends Screen implements Choice {
    public static final Command SELECT_COMMAND = null;
    public List(String title, int listType) {}
    public List(String title, int listType, String[] stringElements, Image[] imageElements) {}
    public native int size();
    public native String getString(int elementNum);
    public native int append(String stringPart, Image imagePart);
    public native void insert(int elementNum, String stringPart, Image imagePart);
    public native void delete(int elementNum);
    public native void set(int elementNum, String stringPart, Image imagePart);
    public native boolean isSelected(int elementNum);
    public native int getSelectedIndex();
    public native void setSelectedIndex(int elementNum, boolean selected);
}
