// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public final class System {
    private System() {}
    public static native long currentTimeMillis();
    public static native void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length);
    public static native void gc();
    public static native String getProperty(String key);
}
