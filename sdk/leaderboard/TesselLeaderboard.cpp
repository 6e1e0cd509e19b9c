// The leaderboard and user-info requests over the server client's answer lists.
#include "sdk/leaderboard/TesselLeaderboard.h"

#include "sdk/TesselSdk.h"

#include <utility>
#include <vector>

namespace Tessel {
namespace {

// The server client to hand a request to: none while the SDK is not started.
ServerLogger* Client() {
    return TesselSdk::isInitialized ? ServerLogger::Instance.Get() : nullptr;
}

// The request's first two steps: with no server client to ask, the callback gets no answer
// at once and the answer is nullptr; otherwise a forwarding step joins `answers`.
template <typename Answer>
ServerLogger* Register(std::vector<std::function<void(const Answer&)>> ServerLogger::*answers,
                       TesselLeaderboard::Callback<Answer> callback) {
    ServerLogger* client = Client();
    if (!client) {
        if (callback) callback(nullptr);
        return nullptr;
    }
    (client->*answers).push_back([callback = std::move(callback)](const Answer& answer) {
        if (callback) callback(&answer);
    });
    return client;
}

}  // namespace

void TesselLeaderboard::GetTopRank(std::int32_t boardId, std::int32_t numRow, const StringList& key,
                                   Callback<SCLeaderBoard> actionGetLeaderBoard) {
    if (ServerLogger* client =
            Register(&ServerLogger::OnLeaderBoard, std::move(actionGetLeaderBoard)))
        client->GetLeaderBoard(boardId, 0, numRow, key);
}

void TesselLeaderboard::GetNearbyMyRank(std::int32_t boardId, std::int32_t numAbove,
                                        std::int32_t numBelow, const StringList& key,
                                        Callback<SCMyRank> actionGetMyRank) {
    if (ServerLogger* client = Register(&ServerLogger::OnMyRank, std::move(actionGetMyRank)))
        client->GetMyRank(boardId, numAbove, numBelow, key);
}

void TesselLeaderboard::GetMyRank(std::int32_t boardId, const StringList& key,
                                  Callback<SCMyRank> actionGetMyRank) {
    if (ServerLogger* client = Register(&ServerLogger::OnMyRank, std::move(actionGetMyRank)))
        client->GetMyRank(boardId, 0, 0, key);
}

void TesselLeaderboard::GetUserInfo(const std::optional<std::string>& userId,
                                    const StringList& keys,
                                    Callback<SCUserInfo> actionGetUserInfo) {
    if (ServerLogger* client = Register(&ServerLogger::OnUserInfo, std::move(actionGetUserInfo)))
        client->GetUserInfo(userId, keys);
}

void TesselLeaderboard::GetMyUserInfo(const StringList& keys,
                                      Callback<SCUserInfo> actionGetUserInfo) {
    GetUserInfo(std::nullopt, keys, std::move(actionGetUserInfo));
}

void TesselLeaderboard::UpdateUserInfo(const KeyValueList& keyValues) {
    if (ServerLogger* client = Client()) client->UpdateProperty(keyValues);
}

}  // namespace Tessel
