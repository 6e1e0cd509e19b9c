// What the game may ask of the application: its version name and package identifier, the
// target frame rate, network reachability, and a request to quit.
#pragma once

#include <string>

namespace Engine {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Application {
public:
    const std::string& GetVersion() const { return version; }
    void SetVersion(std::string v) { version = std::move(v); }
    const std::string& GetIdentifier() const { return identifier; }
    void SetIdentifier(std::string id) { identifier = std::move(id); }

    int GetTargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

    NetworkReachability GetInternetReachability() const { return reachability; }
    void SetInternetReachability(NetworkReachability r) { reachability = r; }

    // Asks the host to end the program after the current frame; the host then delivers the
    // quit notice and flushes the preference store.
    void Quit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

private:
    std::string version = "1.0";
    std::string identifier = "com.example.lifting";
    int targetFrameRate = -1;
    NetworkReachability reachability = NetworkReachability::ViaLocalArea;
    bool quitRequested = false;
};

}  // namespace Engine
