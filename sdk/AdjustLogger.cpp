// Named events to attribution events.
#include "sdk/AdjustLogger.h"

#include "engine/IAttribution.h"
#include "engine/World.h"

namespace Tessel {
namespace {

// Reads the list as key, value, key, value: four entries give pairs starting at 0 and 2. It
// appends, so parameters already in `out` stay in front.
void AddPairs(std::vector<Engine::AttributionParameter>& out, const KeyValueList& list) {
    // With an odd length some key lacks its value and there is no telling which, so the whole list
    // is dropped rather than paired wrongly.
    if (list.empty() || list.size() % 2 != 0) return;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        std::optional<std::string> key = list[i].Text();
        std::optional<std::string> value = list[i + 1].Text();
        if (key && value) out.push_back({std::move(*key), std::move(*value)});
    }
}

}  // namespace

void AdjustLogger::Log(const std::string& eventName, const KeyValueList& parameters) {
    const auto token = eventToTokens.find(eventName);
    if (token == eventToTokens.end()) return;
    Engine::AttributionEvent event{.token = token->second};
    AddPairs(event.callbackParameters, parameters);
    GetWorld().GetAttribution().TrackEvent(event);
}

void AdjustLogger::LogAdRevenue(const std::string& source, double revenue,
                                const std::string& currencyCode,
                                const KeyValueList& otherParameters) {
    Engine::AttributionAdRevenue record{.source = source, .revenue = {revenue, currencyCode}};
    AddPairs(record.callbackParameters, otherParameters);
    GetWorld().GetAttribution().TrackAdRevenue(record);
}

void AdjustLogger::LogIAP(const std::string& productId, double revenue,
                          const std::string& currencyCode, const std::string&,
                          const KeyValueList& otherParameters) {
    // The token is looked up by the fixed key, not by productId, so purchases of different
    // products share one attribution event and are told apart by their "product_id" parameter.
    const auto token = eventToTokens.find(IN_APP_PURCHASE);
    if (token == eventToTokens.end()) return;
    Engine::AttributionEvent event{.token = token->second};
    // Added apart from the list, so it is sent even when AddPairs drops an odd-length list.
    event.callbackParameters.push_back({"product_id", productId});
    AddPairs(event.callbackParameters, otherParameters);
    event.revenue = Engine::AttributionRevenue{revenue, currencyCode};
    GetWorld().GetAttribution().TrackEvent(event);
}

}  // namespace Tessel
