// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public final class Class {
    private Class() {}
    public static native Class forName(String className) throws ClassNotFoundException;
    public native String getName();
    public native java.io.InputStream getResourceAsStream(String name);
}
