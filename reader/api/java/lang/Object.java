// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class Object {
    public Object() {}
    public final native Class getClass();
    public native int hashCode();
    public native boolean equals(Object obj);
    public native String toString();
    public final native void notify();
    public final native void notifyAll();
    public final native void wait(long timeout) throws InterruptedException;
    public final native void wait() throws InterruptedException;
}
