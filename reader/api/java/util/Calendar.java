// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.util;

public abstract class Calendar {
    public static final int HOUR_OF_DAY = 11;
    public static final int MINUTE = 12;
    protected Calendar() {}
    public static native Calendar getInstance();
    public final native int get(int field);
}
