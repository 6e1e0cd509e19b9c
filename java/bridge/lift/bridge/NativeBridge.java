// The Java end of a native back end: every service class of the bridges extends it and
// answers through post(), which hands the event to the native side. The native side posts
// it to the game's main-thread queue, or drops it when its back end is gone. Any thread.
package lift.bridge;

public abstract class NativeBridge {
    // The native back end's id; never reused, so an event for a destroyed back end is
    // recognised and dropped on the native side.
    protected final long owner;

    protected NativeBridge(long owner) {
        this.owner = owner;
    }

    // Hands one event to the native side. `texts` may be empty, never null.
    protected final void post(String name, String[] texts, double number, int code) {
        nativeEvent(owner, name, texts, number, code);
    }

    // Called when the native back end lets the object go; later posts are dropped there.
    public void dispose() {}

    // Registered by the native side before the first object is made.
    static native void nativeEvent(long owner, String name, String[] texts, double number,
                                   int code);
}
