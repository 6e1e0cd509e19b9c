// The desktop's stand-in for the phone's social-login library: its initialisation succeeds
// and the player logs in at once: the login screen covers the game and uncovers it again
// (hide-game false, then true), on the library's own thread. App activations are counted.
package lift.bridge;

public class SocialLoginBridge extends NativeBridge {
    private final BridgeWorker worker = new BridgeWorker("lift-social");
    private volatile int activations;

    public SocialLoginBridge(long owner) {
        super(owner);
    }

    public void init() {
        worker.run(() -> {
            post("initComplete", new String[0], 0.0, 1);
            post("hideGame", new String[0], 0.0, 0);
            post("hideGame", new String[0], 0.0, 1);
        });
    }

    public void activateApp() {
        activations++;
    }

    public int getActivations() {
        return activations;
    }

    @Override
    public void dispose() {
        worker.shutdown();
    }
}
