// The server client's session, logging, properties and queries.
#include "server/ServerLogger.h"

#include "server/JsonEncoder.h"
#include "server/RemotePref.h"
#include "server/message/CSFetchRank.h"
#include "server/message/CSGameSession.h"
#include "server/message/CSInitSession.h"
#include "server/message/CSLeaderBoard.h"
#include "server/message/CSMyRank.h"
#include "server/message/CSRangeBoard.h"
#include "server/message/CSUpdateProperty.h"
#include "server/message/CSUserInfo.h"
#include "server/message/Events.h"
#include "server/message/MessageJson.h"

#include "sdk/TesselConfig.h"

#include "framework/FormatError.h"

#include "engine/Application.h"
#include "engine/IAttribution.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace Tessel {
namespace {

namespace msg = com::tessel::sdk::message;

// The text form of one element of a key/value list: the SDK's own, except that truth
// values read "True" and "False".
std::optional<std::string> TextOf(const KeyValue& element) {
    // This test has to run before Text(), which would give a truth value in the SDK's own form
    // instead of "True" or "False".
    if (const bool* flag = std::get_if<bool>(&element.Get())) return *flag ? "True" : "False";
    // An absent element has no text; PairsOf relies on that empty result to skip the pair or fail
    // the call.
    return element.Text();
}

// The pairs of `parameters` at (0, 1), (2, 3), ... as texts, in order; a last key without
// a value is ignored. A pair with an absent key or value is skipped, or fails the call when
// `required`. A repeated key, or `reserved`, fails the call.
template <typename Map>
Map PairsOf(const KeyValueList& parameters, bool required, std::string_view what,
            std::optional<std::string_view> reserved = std::nullopt) {
    Map map;
    // Testing i + 1 against the size keeps the loop out of an empty list, where size() - 1 would
    // wrap around. With five elements it reads the pairs at 0 and 2 and stops at i = 4, since 5 <
    // 5 is false.
    for (std::size_t i = 0; i + 1 < parameters.size(); i += 2) {
        const std::optional<std::string> key = TextOf(parameters[i]);
        const std::optional<std::string> value = TextOf(parameters[i + 1]);
        if (!key || !value) {
            // The message names the first absent half: the key at i, or the value at i + 1 when
            // the key is there. `required` does not cover a last key without a value, as the loop
            // never reaches it.
            if (required)
                throw std::invalid_argument(fmt::format(
                    "ServerLogger: the {} at position {} of the {} is absent; nothing sent",
                    key ? "value" : "key", key ? i + 1 : i, what));
            continue;
        }
        // An empty `reserved` compares unequal to every key, so callers without one get only the
        // repeat check. A pair skipped above does not count as a use of its key.
        if (*key == reserved || map.find(*key) != map.end())
            throw std::invalid_argument(fmt::format(
                "ServerLogger: the key '{}' appears twice in the {}; nothing sent", *key, what));
        // With StringMap a new key goes to the end, so the JSON keeps the order of the list;
        // std::map sorts by key instead.
        map[*key] = *value;
    }
    return map;
}

std::int32_t ParsePart(std::string_view part) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be checked too:
    // "7b" would otherwise read as 7. An empty part, a leading "+" or space and a number beyond 32
    // bits fail as well, while "07" gives 7.
    if (ec != std::errc() || end != part.data() + part.size())
        throw TesselCommon::FormatError("the version part '" + std::string(part) +
                                        "' is not a whole number");
    return value;
}

// The answer's JSON text for a log line.
template <typename T>
std::string Describe(const T& answer) {
    return msg::MessageJson::ToText(answer);
}

}  // namespace

// --- start-up

void ServerLogger::Init() {
    Engine::Log::Info("Init ServerLogger");
    ServerLogger* logger = Instance.Get();
    if (!logger) return;
    logger->appId = TesselConfig::CONFIG.tesselAppId;
    // A version name that cannot be read throws here, after appId is set and before the closing
    // log line.
    logger->appVersion = GetAppVersion();
    Engine::Log::Info("tesst2  {}", logger->appId);
}

std::int32_t ServerLogger::GetAppVersion() {
    return ParseVersionCode(Engine::World::Current().GetApplication().GetVersion());
}

std::int32_t ServerLogger::ParseVersionCode(std::string_view versionName) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = versionName.find('.', start);
        // For the last part `dot` is npos, and substr cuts the huge length down to what is left.
        // "1.2.3" gives "1", "2", "3"; an empty name gives one empty part, which falls through to
        // the throw at the end.
        parts.push_back(versionName.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // The first part of a two-part name is not looked at: "2.5" gives 5.
    if (parts.size() == 2) return ParsePart(parts[1]);
    // The first part is parsed here, so "v1.2.3" throws FormatError, while "2.5.1" parses, fails
    // the comparison and gets the format message. Parts after the second are never read:
    // "1.2.beta" gives 2.
    if (parts.size() > 2 && ParsePart(parts[0]) == 1) return ParsePart(parts[1]);
    throw std::invalid_argument(VERSION_FORMAT_MESSAGE);
}

void ServerLogger::Awake() {
    SocketConnection::Awake();
    // Init does nothing until this has run, so the order is Awake, then Init; up to then appId and
    // appVersion keep their default of 1.
    Instance = this;
}

void ServerLogger::Start() {
    SocketConnection::Start();
    // A reference to the shared record, so SendInitSession and SendGameSession, which read the
    // count when they send, see the raised value.
    RemotePref& pref = RemotePref::Instance();
    // A stored count at its largest stays there rather than overflowing.
    if (pref.LaunchCount < std::numeric_limits<std::int32_t>::max()) pref.LaunchCount += 1;
    pref.Save();
}

void ServerLogger::Update(float dt) {
    // Nothing resets this sum: reports carry running totals, not the time since the previous
    // report.
    sessionTime += dt;
}

void ServerLogger::OnApplicationFocus(bool hasFocus) {
    // One trip to the background can bring both a focus loss and a pause, and so two reports. As
    // they hold totals, the second repeats the first instead of splitting the time.
    if (!hasFocus) SendGameSession();
}

void ServerLogger::OnApplicationPause(bool paused) {
    if (paused) SendGameSession();
}

// --- session

void ServerLogger::OnServerConnect(const SocketIo::SocketPacket* packet,
                                   const std::vector<nlohmann::json>& args) {
    SocketConnection::OnServerConnect(packet, args);
    SendInitSession();
    // Set only after the sending returns, so an opening that throws leaves the flag down and
    // OnReconnect can still send one.
    initSessionSent = true;
}

void ServerLogger::OnReconnect(const SocketIo::SocketPacket* packet,
                               const std::vector<nlohmann::json>& args) {
    SocketConnection::OnReconnect(packet, args);
    // The connect event of this connection came first and opened its session already.
    if (initSessionSent) return;
    SendInitSession();
    initSessionSent = true;
}

void ServerLogger::OnServerDisconnect(const SocketIo::SocketPacket* packet,
                                      const std::vector<nlohmann::json>& args) {
    SocketConnection::OnServerDisconnect(packet, args);
    // The flag belongs to one connection; left up, it would make OnReconnect skip the opening on
    // the next one. sessionId is kept, so later reports carry the old id until a new answer
    // replaces it.
    initSessionSent = false;
    sessionOpen = false;
}

void ServerLogger::SendInitSession() {
    const RemotePref& pref = RemotePref::Instance();
    msg::CSInitSession cs;
    cs.appId = appId;
    cs.accessToken = pref.AccessToken;
    cs.platform = 4;
    cs.properties = userProperties;
    cs.version = appVersion;
    std::string deviceId = GetWorld().GetAttribution().GetDeviceId();
    // An empty device id leaves advertId unset instead of sending an empty text.
    if (!deviceId.empty()) cs.advertId = std::move(deviceId);
    cs.launchCount = pref.LaunchCount;
    cs.remoteConfigId = pref.RemoteConfigId;
    Send(cs);
}

void ServerLogger::OnInitSession(const SCInitSession& sc) {
    RemotePref& pref = RemotePref::Instance();
    pref.AccessToken = sc.accessToken;
    pref.UserInfo = sc.userInfo;
    // Saved before the answer is turned into text for the log, so a failure there cannot lose the
    // new token.
    pref.Save();
    sessionOpen = true;
    // The token is a credential: it never goes to the log.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(Describe(sc));
    json.erase("accessToken");
    Engine::Log::Info("OnInitSession: {}",
                      json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ServerLogger::SendGameSession() {
    msg::CSGameSession cs;
    cs.sessionId = sessionId;
    // The lists and sums are copied and not cleared. After 40 seconds a report says 40; after 25
    // more the next says 65, with the earlier actions included.
    cs.actions = sessionActions;
    cs.sessionTime = sessionTime;
    cs.launchCount = RemotePref::Instance().LaunchCount;
    Send(cs);
}

void ServerLogger::AddGameSession(const std::vector<std::int32_t>& actions) {
    sessionActions.insert(sessionActions.end(), actions.begin(), actions.end());
}

void ServerLogger::OnGameSession(const SCGameSession& sc) {
    Engine::Log::Info("ServerLogger: OnGameSession, sessionId={}", sc.id.value_or("null"));
    // An answer without an id clears the stored one, and the next report goes out without a
    // session id.
    sessionId = sc.id;
    // Nothing adds to this list: events logged while the connection is down wait in the
    // client's send queue instead, so the replay sends nothing.
    const std::vector<EventCache> cached = listEventLogOffline;
    for (const EventCache& entry : cached) Log(entry.eventName, entry.parameters);
}

// --- answers

namespace {

// T is deduced from both the list and the answer, so pairing an answer with the wrong list does
// not compile.
template <typename T>
void Hand(const std::vector<std::function<void(const T&)>>& list, const T& answer,
          const char* handler) {
    // A copy: a callback may add to the list it is called from.
    const auto callbacks = list;
    // A callback added during this loop is first called for the next answer. Empty entries are
    // skipped because calling an empty std::function throws. An exception from a callback ends the
    // loop, and neither the remaining callbacks nor the log line follow.
    for (const auto& callback : callbacks)
        if (callback) callback(answer);
    Engine::Log::Info("{}: {}", handler, Describe(answer));
}

}  // namespace

void ServerLogger::ReceiveLeaderBoard(const SCLeaderBoard& sc) {
    // With no callback registered, the answer is still logged; the same holds for the other
    // Receive methods.
    Hand(OnLeaderBoard, sc, "ReceiveLeaderBoard");
}
void ServerLogger::ReceiveMyRank(const SCMyRank& sc) {
    Hand(OnMyRank, sc, "ReceiveMyRank");
}
void ServerLogger::ReceiveRankNotify(const SCRankNotify& sc) {
    Hand(OnRankNotify, sc, "ReceiveRankNotify");
}
void ServerLogger::ReceiveUpdateRank(const SCUpdateRank& sc) {
    Hand(OnUpdateRank, sc, "ReceiveUpdateRank");
}
void ServerLogger::ReceiveRangeBoard(const SCRangeBoard& sc) {
    Hand(OnRangeBoard, sc, "ReceiveRangeBoard");
}
void ServerLogger::ReceiveUserInfo(const SCUserInfo& sc) {
    Hand(OnUserInfo, sc, "ReceiveUserInfo");
}

// --- logging

void ServerLogger::Log(const std::string& eventName, const KeyValueList& parameters) {
    // Returning here comes before the key checks, so a list with a repeated key throws only once
    // the socket manager exists.
    if (parameters.empty() || !GetSocketManager()) return;
    auto map = PairsOf<JsonEncoder::StringMap>(parameters, false,
                                               "parameters of '" + eventName + "'", "event");
    // Added last, so it closes the object: "won", true logged as "level_end" gives
    // {"won":"True","event":"level_end"}. "event" is reserved above because this line would
    // overwrite a parameter of that name. If all pairs were skipped, the event still goes out with
    // its name alone.
    map["event"] = eventName;
    Send(std::string(msg::Events::LOG), map);
}

void ServerLogger::LogAdRevenue(const std::string& source, double revenue,
                                const std::string& currencyCode,
                                const KeyValueList& otherParameters) {
    KeyValueList parameters{"source", source, "revenue", revenue, "currency", currencyCode};
    // The fixed part has an even number of elements, so the keys that follow stay at even
    // positions. Repeating "source", "revenue" or "currency" in otherParameters makes Log throw.
    parameters.insert(parameters.end(), otherParameters.begin(), otherParameters.end());
    Log("ad_revenue", parameters);
}

void ServerLogger::LogIAP(const std::string& productId, double revenue,
                          const std::string& currencyCode, const std::string& receipt,
                          const KeyValueList& otherParameters) {
    // The explicit optionals select the other overload; passing the plain values would call this
    // one again without end. Both are always present here, so an empty receipt is sent as an empty
    // text.
    LogIAP(productId, revenue, currencyCode, std::optional<std::string>(receipt),
           std::optional<KeyValueList>(otherParameters));
}

void ServerLogger::LogIAP(const std::string& productId, double revenue,
                          const std::string& currencyCode,
                          const std::optional<std::string>& receipt,
                          const std::optional<KeyValueList>& otherParameters) {
    KeyValue receiptValue;  // absent: the pair is skipped
    // Three outcomes: a given receipt is used as it is; none, but with otherParameters, becomes
    // the empty text; neither leaves the value absent, and Log drops the "receipt" pair.
    if (receipt)
        receiptValue = *receipt;
    else if (otherParameters)
        receiptValue = std::string();
    KeyValueList parameters{"product_id", productId, "receipt",  receiptValue,
                            "revenue",    revenue,   "currency", currencyCode};
    if (otherParameters)
        parameters.insert(parameters.end(), otherParameters->begin(), otherParameters->end());
    Log("in_app_purchase", parameters);
}

// --- properties and queries

void ServerLogger::UpdateProperty(const KeyValueList& keyValues) {
    UpdateProperty(std::nullopt, keyValues);
}

void ServerLogger::UpdateProperty(const StringList& properties, const KeyValueList& keyValues) {
    if (keyValues.empty()) return;
    msg::CSUpdateProperty cs;
    // Fails before Send for an absent half or a repeated key, so a bad list never results in a
    // partial update. No key is reserved here, so "event" is allowed.
    cs.keyValues =
        PairsOf<std::map<std::string, std::string>>(keyValues, true, "property key/value list");
    cs.properties = properties;
    Send(cs);
}

void ServerLogger::GetLeaderBoard(std::int32_t leaderBoardId, std::int32_t from, std::int32_t to,
                                  const StringList& properties) {
    msg::CSLeaderBoard cs;
    cs.leaderBoardId = leaderBoardId;
    cs.from = from;
    cs.to = to;
    cs.properties = properties;
    // Each query builds its own message and leaves no state in this component, so several can be
    // under way at once.
    Send(cs);
}

void ServerLogger::GetMyRank(std::int32_t leaderBoardId, std::int32_t above, std::int32_t below,
                             const StringList& properties) {
    msg::CSMyRank cs;
    cs.leaderBoardId = leaderBoardId;
    cs.above = above;
    cs.below = below;
    cs.properties = properties;
    Send(cs);
}

void ServerLogger::FetchRank(std::int32_t leaderBoardId, const std::optional<std::string>& userId) {
    msg::CSFetchRank cs;
    cs.leaderBoardId = leaderBoardId;
    // An absent user id is passed on as absent; the player's own id is not filled in here.
    cs.userId = userId;
    Send(cs);
}

void ServerLogger::GetRangeBoard(std::int32_t leaderBoardId, double startScore,
                                 bool startScoreInclusive, double endScore, bool endScoreInclusive,
                                 std::int32_t offset, std::int32_t count,
                                 const StringList& properties) {
    msg::CSRangeBoard cs;
    cs.leaderBoardId = leaderBoardId;
    cs.startScore = startScore;
    cs.startScoreInclusive = startScoreInclusive;
    cs.endScore = endScore;
    cs.endScoreInclusive = endScoreInclusive;
    cs.offset = offset;
    cs.count = count;
    cs.properties = properties;
    // The bounds, offset and count go out as given; no order between startScore and endScore is
    // checked here.
    Send(cs);
}

void ServerLogger::GetUserInfo(const std::optional<std::string>& userId,
                               const StringList& properties) {
    msg::CSUserInfo cs;
    cs.userId = userId;
    cs.properties = properties;
    Send(cs);
}

}  // namespace Tessel
