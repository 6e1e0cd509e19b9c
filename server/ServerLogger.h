// The game server's client: a SocketConnection that opens a session whenever the
// connection comes up, reports the time spent in the app whenever the app goes to the
// background, forwards every analytics event as a "log" event (it is a sink of the
// analytics fan-out), updates the player's properties and sends leaderboard and user
// queries, whose answers go to the answer lists. It keeps its state across runs in
// RemotePref. Main thread only.
#pragma once

#include "server/EventCache.h"
#include "server/SocketConnection.h"
#include "server/SocketHandlerMethod.h"
#include "server/message/SCGameSession.h"
#include "server/message/SCInitSession.h"
#include "server/message/SCLeaderBoard.h"
#include "server/message/SCMyRank.h"
#include "server/message/SCRangeBoard.h"
#include "server/message/SCRankNotify.h"
#include "server/message/SCUpdateRank.h"
#include "server/message/SCUserInfo.h"

#include "sdk/ILogger.h"
#include "sdk/KeyValue.h"

#include "engine/Handle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel {

class ServerLogger : public SocketConnection, public ILogger {
public:
    using SCInitSession = com::tessel::sdk::message::SCInitSession;
    using SCGameSession = com::tessel::sdk::message::SCGameSession;
    using SCLeaderBoard = com::tessel::sdk::message::SCLeaderBoard;
    using SCMyRank = com::tessel::sdk::message::SCMyRank;
    using SCRangeBoard = com::tessel::sdk::message::SCRangeBoard;
    using SCRankNotify = com::tessel::sdk::message::SCRankNotify;
    using SCUpdateRank = com::tessel::sdk::message::SCUpdateRank;
    using SCUserInfo = com::tessel::sdk::message::SCUserInfo;
    using StringList = std::optional<std::vector<std::string>>;

    // The message of a version name GetAppVersion cannot read.
    static constexpr const char* VERSION_FORMAT_MESSAGE =
        "Version Code format invalid. You murst use format: 1.1, 1.2, 1.3, ...";

    // The live server client, set by its creation step.
    static inline Engine::Handle<ServerLogger> Instance;

    // The app's version number (Init sets it from the version name) and its id at the game
    // server (Init sets it from the SDK configuration).
    std::int32_t appVersion = 1;
    std::int32_t appId = 1;
    // The names of the user properties asked back with every session opening; a setting.
    StringList userProperties;

    // The answer lists: each answer goes to every callback of its list, in order.
    std::vector<std::function<void(const SCLeaderBoard&)>> OnLeaderBoard;
    std::vector<std::function<void(const SCMyRank&)>> OnMyRank;
    std::vector<std::function<void(const SCRangeBoard&)>> OnRangeBoard;
    std::vector<std::function<void(const SCRankNotify&)>> OnRankNotify;
    std::vector<std::function<void(const SCUpdateRank&)>> OnUpdateRank;
    std::vector<std::function<void(const SCUserInfo&)>> OnUserInfo;

    // Logs "Init ServerLogger"; with a live Instance, sets its appId from the SDK
    // configuration's tesselAppId and its appVersion from GetAppVersion (which may throw,
    // leaving appVersion as it was), and logs "tesst2  <appId>". Called by the SDK start-up.
    static void Init();
    // The version number of the current world's application version name.
    static std::int32_t GetAppVersion();
    // The version number of `versionName`: the second part of a two-part name ("1.7" gives
    // 7), or of a longer one whose first part is 1 ("1.2.3" gives 2). Throws
    // std::invalid_argument with VERSION_FORMAT_MESSAGE for any other form ("2.5.1", "3")
    // and TesselCommon::FormatError for a part read that is not a whole number.
    static std::int32_t ParseVersionCode(std::string_view versionName);

    // The base step, then Instance = this.
    void Awake() override;
    // The base step (the connection set up and opened), then the launch counted and saved.
    void Start() override;
    // sessionTime += the frame's time.
    void Update(float dt) override;
    // Losing the focus or pausing sends a game-session report each.
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // The base operation, then a session opening.
    void OnServerConnect(const SocketIo::SocketPacket* packet,
                         const std::vector<nlohmann::json>& args) override;
    // Connected; a session opening only when this connection has not sent one yet (the
    // client raises "reconnect" right after the connect event of the same connection,
    // which sent it already: one session opening per connection).
    void OnReconnect(const SocketIo::SocketPacket* packet,
                     const std::vector<nlohmann::json>& args) override;
    // The base operation; the session counts as closed until the next opening's answer.
    void OnServerDisconnect(const SocketIo::SocketPacket* packet,
                            const std::vector<nlohmann::json>& args) override;

    // "init_session" with the stored token, the app, the device and the launch count.
    void SendInitSession();
    // "game_session" with the totals since this component was created: time, actions, the
    // session id of the last answer (none before the first) and the launch count.
    void SendGameSession();
    // Appends `actions` to the actions of the game-session reports.
    void AddGameSession(const std::vector<std::int32_t>& actions);

    // The session opening's answer: its token and user record are stored and saved, and
    // the answer is logged without the token.
    TESSEL_SOCKET_HANDLER(ServerLogger, OnInitSession);
    void OnInitSession(const SCInitSession& sc);
    // The game-session report's answer: its id is the session id of later reports.
    TESSEL_SOCKET_HANDLER(ServerLogger, OnGameSession);
    void OnGameSession(const SCGameSession& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveLeaderBoard);
    void ReceiveLeaderBoard(const SCLeaderBoard& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveMyRank);
    void ReceiveMyRank(const SCMyRank& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveRankNotify);
    void ReceiveRankNotify(const SCRankNotify& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveUpdateRank);
    void ReceiveUpdateRank(const SCUpdateRank& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveRangeBoard);
    void ReceiveRangeBoard(const SCRangeBoard& sc);
    TESSEL_SOCKET_HANDLER(ServerLogger, ReceiveUserInfo);
    void ReceiveUserInfo(const SCUserInfo& sc);

    // "log" with the pairs of `parameters` as texts and "event" = eventName. Nothing for an
    // empty list or before the connection is set up. A pair with an absent key or value is
    // skipped, a last key without a value ignored; numbers are written as the SDK writes
    // them, truth values as "True" and "False". Throws std::invalid_argument, sending
    // nothing, when a key repeats or is "event".
    void Log(const std::string& eventName, const KeyValueList& parameters) override;
    // Log("ad_revenue", ["source", source, "revenue", revenue, "currency", currencyCode]
    // followed by otherParameters).
    void LogAdRevenue(const std::string& source, double revenue, const std::string& currencyCode,
                      const KeyValueList& otherParameters) override;
    void LogIAP(const std::string& productId, double revenue, const std::string& currencyCode,
                const std::string& receipt, const KeyValueList& otherParameters) override;
    // Log("in_app_purchase", ["product_id", productId, "receipt", receipt, "revenue",
    // revenue, "currency", currencyCode] followed by otherParameters); an absent receipt is
    // the empty text when otherParameters are given, and leaves the pair out without them.
    void LogIAP(const std::string& productId, double revenue, const std::string& currencyCode,
                const std::optional<std::string>& receipt,
                const std::optional<KeyValueList>& otherParameters);

    // "update_property" with the pairs of keyValues (nothing for an empty list). Throws
    // std::invalid_argument, sending nothing, for an absent key or value or a repeated key.
    void UpdateProperty(const KeyValueList& keyValues);
    void UpdateProperty(const StringList& properties, const KeyValueList& keyValues);
    // The queries; none waits: the answers come to the answer lists.
    void GetLeaderBoard(std::int32_t leaderBoardId, std::int32_t from, std::int32_t to,
                        const StringList& properties);
    void GetMyRank(std::int32_t leaderBoardId, std::int32_t above, std::int32_t below,
                   const StringList& properties);
    void FetchRank(std::int32_t leaderBoardId, const std::optional<std::string>& userId);
    void GetRangeBoard(std::int32_t leaderBoardId, double startScore, bool startScoreInclusive,
                       double endScore, bool endScoreInclusive, std::int32_t offset,
                       std::int32_t count, const StringList& properties);
    void GetUserInfo(const std::optional<std::string>& userId, const StringList& properties);

    // For the driver's state: the session id of the last game-session answer, whether the
    // current connection's session opening was answered, the time and actions reported.
    const std::optional<std::string>& GetSessionId() const { return sessionId; }
    bool IsSessionOpen() const { return sessionOpen; }
    float GetSessionTime() const { return sessionTime; }
    const std::vector<std::int32_t>& GetSessionActions() const { return sessionActions; }

private:
    std::vector<std::int32_t> sessionActions;
    float sessionTime = 0;
    std::optional<std::string> sessionId;
    std::vector<EventCache> listEventLogOffline;
    bool initSessionSent = false;  // by the connection now up
    bool sessionOpen = false;
};

}  // namespace Tessel
