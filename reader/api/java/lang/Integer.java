// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public final class Integer {
    public static final int MIN_VALUE = 0x80000000;
    public static final int MAX_VALUE = 0x7fffffff;
    public Integer(int value) {}
    public static native int parseInt(String s) throws NumberFormatException;
    public static native int parseInt(String s, int radix) throws NumberFormatException;
    public static native String toString(int i);
    public native int intValue();
}
