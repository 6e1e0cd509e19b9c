// Fuzzes the reading of the game server's answers: the input is the text of one event
// argument, decoded as the connection's codec does and read into every answer and notice
// type and into a user record, whose property readers then run on every property. Nothing
// may crash or throw anything but a reading error with its reason; an answer that reads
// is written and read again to the same text, and the property readers never fail.
#include "framework/FormatError.h"
#include "server/JsonEncoder.h"
#include "server/message/MessageJson.h"
#include "server/message/SCGameSession.h"
#include "server/message/SCInitSession.h"
#include "server/message/SCLeaderBoard.h"
#include "server/message/SCMyRank.h"
#include "server/message/SCRangeBoard.h"
#include "server/message/SCRankNotify.h"
#include "server/message/SCUpdateRank.h"
#include "server/message/SCUserInfo.h"
#include "server/message/UserInfo.h"
#include "server/socketio/JsonPacketCodec.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace com::tessel::sdk::message;

constexpr std::string_view TARGET = "fuzz_server_messages";

void Read(const UserInfo& user) {
    // Every reader on every property, and on one that is missing: none may throw.
    std::vector<std::string> keys{"missing"};
    if (user.properties)
        for (const auto& [key, value] : *user.properties) keys.push_back(key);
    for (const std::string& key : keys) {
        (void)user.GetProperty(key, "def");
        (void)user.GetIntProperty(key, 1);
        (void)user.GetFloatProperty(key, 1.f);
        (void)user.GetDoubleProperty(key, 1.0);
        (void)user.GetBooleanProperty(key, false);
        (void)user.GetObjectProperty<UserInfo>(key, UserInfo{});
    }
}

void Read(const std::optional<UserInfo>& user) {
    if (user) Read(*user);
}

void Read(const std::optional<std::vector<UserInfo>>& users) {
    if (users)
        for (const UserInfo& user : *users) Read(user);
}

void ReadUsers(const SCInitSession& m) {
    Read(m.userInfo);
}
void ReadUsers(const SCGameSession&) {}
void ReadUsers(const SCLeaderBoard& m) {
    Read(m.userInfos);
}
void ReadUsers(const SCMyRank& m) {
    Read(m.userInfos);
}
void ReadUsers(const SCRangeBoard& m) {
    Read(m.userInfos);
}
void ReadUsers(const SCRankNotify& m) {
    Read(m.below);
    Read(m.above);
}
void ReadUsers(const SCUpdateRank&) {}
void ReadUsers(const SCUserInfo& m) {
    Read(m.userInfo);
}
void ReadUsers(const UserInfo& m) {
    Read(m);
}

template <typename T>
void ReadAs(const nlohmann::json& argument) {
    T record;
    try {
        record = MessageJson::Read<T>(argument);
    } catch (const TesselCommon::FormatError& e) {
        if (std::string_view(e.what()).empty())
            Fuzz::Fault(TARGET, "an answer was refused without a reason");
        return;
    }
    ReadUsers(record);
    const std::string text = MessageJson::ToText(record);
    std::string again;
    try {
        again = MessageJson::ToText(
            MessageJson::Read<T>(SocketIo::JsonPacketCodec::ParseChecked(text)));
    } catch (const std::exception& e) {
        Fuzz::Fault(TARGET,
                    fmt::format("the answer written as {} does not read back: {}", text, e.what()));
    }
    if (again != text)
        Fuzz::Fault(TARGET, fmt::format("the answer {} read back as {}", text, again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The same text as a whole event's data: refused with a reason, or an array.
    try {
        (void)Tessel::JsonEncoder().Decode(text);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).empty())
            Fuzz::Fault(TARGET, "event data was refused without a reason");
    }

    nlohmann::json argument;
    try {
        argument = SocketIo::JsonPacketCodec::ParseChecked(text);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).empty())
            Fuzz::Fault(TARGET, "an argument was refused without a reason");
        return 0;
    }
    ReadAs<SCInitSession>(argument);
    ReadAs<SCGameSession>(argument);
    ReadAs<SCLeaderBoard>(argument);
    ReadAs<SCMyRank>(argument);
    ReadAs<SCRangeBoard>(argument);
    ReadAs<SCRankNotify>(argument);
    ReadAs<SCUpdateRank>(argument);
    ReadAs<SCUserInfo>(argument);
    ReadAs<UserInfo>(argument);
    return 0;
}
