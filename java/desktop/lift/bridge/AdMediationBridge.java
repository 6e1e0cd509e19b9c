// The desktop's stand-in for the phone's ad-mediation library, behind the same calls: it
// starts at once, fills every load of a unit that has a name (an empty one fails with the
// no-fill code), shows a loaded ad as run to its end (displayed, paid, for a rewarded ad
// its reward, then hidden) and answers every call on its own thread, as the library does.
package lift.bridge;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

public class AdMediationBridge extends NativeBridge {
    public static final String NETWORK_NAME = "JavaTestNetwork";
    public static final double REVENUE = 0.0015;
    static final int NO_FILL = 204;
    static final int NOT_READY = -24;

    private final BridgeWorker worker = new BridgeWorker("lift-ads");
    // Loaded units by format name ("INTER", "REWARDED").
    private final Map<String, String> loaded = new ConcurrentHashMap<>();
    private volatile boolean initialized;

    public AdMediationBridge(long owner) {
        super(owner);
    }

    public void setSdkKey(String sdkKey) {}

    public void initialize() {
        worker.run(() -> {
            initialized = true;
            post("initialized", new String[0], 0.0, 0);
        });
    }

    public void loadAd(String format, String adUnitId) {
        worker.run(() -> {
            if (!initialized || adUnitId.isEmpty()) {
                post("loadFailed", info(format, adUnitId, "", "NO_FILL"), 0.0, NO_FILL);
                return;
            }
            loaded.put(format, adUnitId);
            post("loaded", info(format, adUnitId, "", ""), 0.0, 0);
        });
    }

    public boolean isAdReady(String format, String adUnitId) {
        return adUnitId.equals(loaded.get(format));
    }

    public void showAd(String format, String adUnitId, String placement, String customData) {
        if (!loaded.remove(format, adUnitId)) {
            worker.run(() -> post("displayFailed",
                                  info(format, adUnitId, placement, "FULLSCREEN_AD_NOT_READY"),
                                  0.0, NOT_READY));
            return;
        }
        worker.run(() -> {
            String[] info = info(format, adUnitId, placement, "");
            post("displayed", info, 0.0, 0);
            post("revenuePaid", info, REVENUE, 0);
            if (format.equals("REWARDED")) post("reward", info, 0.0, 0);
            post("hidden", info, 0.0, 0);
        });
    }

    public void createBanner(String adUnitId, String position) {
        worker.run(() -> post("loaded", info("BANNER", adUnitId, "", ""), 0.0, 0));
    }

    public void setBannerBackgroundColor(String adUnitId, double r, double g, double b,
                                         double a) {}

    public void showBanner(String adUnitId) {
        worker.run(() -> post("revenuePaid", info("BANNER", adUnitId, "", ""), REVENUE, 0));
    }

    public void hideBanner(String adUnitId) {}

    public boolean isTablet() {
        return false;
    }

    @Override
    public void dispose() {
        worker.shutdown();
    }

    // The texts of an ad event: format, unit, network, placement, error name.
    static String[] info(String format, String adUnitId, String placement, String errorName) {
        return new String[] {format, adUnitId, NETWORK_NAME, placement, errorName};
    }
}
