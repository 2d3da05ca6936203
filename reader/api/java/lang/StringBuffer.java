// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public final class StringBuffer {
    public StringBuffer() {}
    public StringBuffer(int length) {}
    public StringBuffer(String str) {}
    public native int length();
    public native char charAt(int index);
    public native StringBuffer append(Object obj);
    public native StringBuffer append(String str);
    public native StringBuffer append(char c);
    public native StringBuffer append(int i);
    public native StringBuffer append(long l);
    public native StringBuffer append(boolean b);
    public native String toString();
}
