// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public final class Math {
    private Math() {}
    public static native int abs(int a);
    public static native int max(int a, int b);
    public static native int min(int a, int b);
    public static native long max(long a, long b);
    public static native long min(long a, long b);
}
