// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package java.lang;

public class Thread implements Runnable {
    public Thread() {}
    public Thread(Runnable target) {}
    public static native Thread currentThread();
    public static native void yield();
    public static native void sleep(long millis) throws InterruptedException;
    public native void start();
    public native void run();
    public final native void setPriority(int p);
    public final native boolean isAlive();
    public final native void join() throws InterruptedException;
}
