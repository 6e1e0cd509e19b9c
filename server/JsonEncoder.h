// The JSON codec of the game server's connection: Encode writes the arguments of an event
// as the JSON array text the Socket.IO client sends, Decode reads the data of an incoming
// event into its JSON values.
#pragma once

#include "framework/RecordJson.h"
#include "server/socketio/IPacketCodec.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tessel {

class JsonEncoder : public SocketIo::IPacketCodec {
public:
    // A string map whose members are written in the order they were added: the argument
    // of the "log" event.
    using StringMap = nlohmann::ordered_map<std::string, std::string>;

    // The JSON array of `arguments`, in order, without white space: a record (a type with
    // Fields()) as its JSON object, a string map (StringMap or std::map) as an object of
    // its members, a string as a JSON string (bytes that are not UTF-8 as U+FFFD), numbers
    // and flags as JSON numbers and truth values, an absent optional value as null, a JSON
    // value as itself. Any thread.
    template <typename... Args>
    static std::string Encode(const Args&... arguments) {
        std::string text;
        text.reserve(256);
        text.push_back('[');
        [[maybe_unused]] bool first = true;
        (AppendArgument(arguments, text, first), ...);
        text.push_back(']');
        return text;
    }

    // The elements of the JSON array `text`. Throws std::runtime_error naming the fault
    // when the text is not a JSON array, nests too deeply or is not UTF-8. Any thread.
    std::vector<nlohmann::json> Decode(std::string_view text) const override;

private:
    template <typename V>
    static void AppendArgument(const V& value, std::string& out, bool& first) {
        if (!first) out.push_back(',');
        first = false;
        // A JSON value first: it converts implicitly to almost anything, texts included.
        if constexpr (std::is_same_v<V, nlohmann::json> ||
                      std::is_same_v<V, nlohmann::ordered_json>) {
            out.append(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            TesselCommon::RecordJson::AppendValue(std::string(std::string_view(value)), out);
        } else {
            TesselCommon::RecordJson::AppendValue(value, out);
        }
    }
};

}  // namespace Tessel
