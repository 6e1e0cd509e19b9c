// An ad bridge whose library fails inside its calls: loads, ready checks and shows throw.
package lift.bridge.test;

import lift.bridge.AdMediationBridge;

public class ThrowingAdMediation extends AdMediationBridge {
    public static final String MESSAGE = "the test library is broken";

    public ThrowingAdMediation(long owner) {
        super(owner);
    }

    @Override
    public void loadAd(String format, String adUnitId) {
        throw new IllegalStateException(MESSAGE);
    }

    @Override
    public boolean isAdReady(String format, String adUnitId) {
        throw new IllegalStateException(MESSAGE);
    }

    @Override
    public void showAd(String format, String adUnitId, String placement, String customData) {
        throw new IllegalStateException(MESSAGE);
    }
}
