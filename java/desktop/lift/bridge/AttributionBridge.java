// The desktop's stand-in for the phone's attribution library: records tracked before the
// start wait for it; once started, each record is answered "tracked" with its kind and
// token (an event) or source (ad revenue), and the device id is made known once, on the
// library's own thread, as the library learns it after its start.
package lift.bridge;

import java.util.ArrayList;
import java.util.List;
import java.util.UUID;

public class AttributionBridge extends NativeBridge {
    private final BridgeWorker worker = new BridgeWorker("lift-attribution");
    // Worker thread only.
    private final List<String[]> waiting = new ArrayList<>();
    private boolean started;

    public AttributionBridge(long owner) {
        super(owner);
    }

    public void start(String appToken, String environment, boolean suppressLog) {
        worker.run(() -> {
            if (started) return;
            started = true;
            post("deviceId", new String[] {deviceId(appToken)}, 0.0, 0);
            for (String[] record : waiting) post("tracked", record, 0.0, 0);
            waiting.clear();
        });
    }

    // `callback` and `partner` hold keys and values in turn.
    public void trackEvent(String token, String[] callback, String[] partner, boolean hasRevenue,
                           double amount, String currency) {
        String[] record = {"event", token, String.valueOf(callback.length / 2),
                           hasRevenue ? amount + " " + currency : ""};
        track(record);
    }

    public void trackAdRevenue(String source, double amount, String currency, String[] callback) {
        track(new String[] {"ad_revenue", source, String.valueOf(callback.length / 2),
                            amount + " " + currency});
    }

    public void flush() {}

    @Override
    public void dispose() {
        worker.shutdown();
    }

    private void track(String[] record) {
        worker.run(() -> {
            if (started)
                post("tracked", record, 0.0, 0);
            else
                waiting.add(record);
        });
    }

    // Stable for the app's token, as an installation's id is across runs.
    private static String deviceId(String appToken) {
        return UUID.nameUUIDFromBytes(("lift-device:" + appToken).getBytes()).toString();
    }
}
