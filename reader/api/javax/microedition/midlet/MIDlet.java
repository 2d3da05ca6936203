// Compile-only: the signatures of the platform class, no behaviour. Never packed into the reader.
package javax.microedition.midlet;

public abstract class MIDlet {
    protected MIDlet() {}
    protected abstract void startApp() throws MIDletStateChangeException;
    protected abstract void pauseApp();
    protected abstract void destroyApp(boolean unconditional) throws MIDletStateChangeException;
    public final native void notifyDestroyed();
    public final native void notifyPaused();
    public final native String getAppProperty(String key);
    public final native void resumeRequest();
}
