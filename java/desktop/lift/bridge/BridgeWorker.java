// The single thread a desktop stand-in answers on, as the phone's libraries answer on
// threads of their own: tasks run one after another in the order they were given.
package lift.bridge;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

final class BridgeWorker {
    private final ExecutorService executor;

    BridgeWorker(String name) {
        executor = Executors.newSingleThreadExecutor(task -> {
            Thread thread = new Thread(task, name);
            thread.setDaemon(true);
            return thread;
        });
    }

    void run(Runnable task) {
        if (!executor.isShutdown()) executor.execute(task);
    }

    // Tasks given so far still run; later ones are dropped.
    void shutdown() {
        executor.shutdown();
    }
}
