// An ad bridge that never answers its start by itself: answerLate() answers it for the last
// object made, from a Java thread of its own, whenever the test asks (after its back end
// is gone, say), and returns once the answer was handed over.
package lift.bridge.test;

import lift.bridge.AdMediationBridge;

public class LateAdMediation extends AdMediationBridge {
    private static volatile LateAdMediation last;

    public LateAdMediation(long owner) {
        super(owner);
        last = this;
    }

    @Override
    public void initialize() {}

    public static void answerLate() throws InterruptedException {
        LateAdMediation bridge = last;
        Thread thread = new Thread(() -> bridge.post("initialized", new String[0], 0.0, 0),
                                   "lift-late-answer");
        thread.start();
        thread.join();
    }
}
