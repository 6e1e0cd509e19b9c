// Reading one argument of an incoming event into a plain parameter of a handler: a number
// that does not fit the parameter's type is a format error (the event is then dropped and
// logged), never a value cut to fit.
#include "server/SocketArgument.h"
#include "server/SocketHandlerMethod.h"

#include "engine/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tessel {
namespace {

using Json = nlohmann::json;

struct Int32Case {
    const char* name;
    Json argument;
    std::optional<std::int32_t> read;  // none: a format error
};

TEST(SocketArgumentTest, AnInt32ParameterTakesOnlyWholeNumbersInItsRange) {
    const Int32Case cases[] = {
        {"small", Json(-5), -5},
        {"largest", Json(2147483647), 2147483647},
        {"smallest", Json(-2147483648LL), -2147483647 - 1},
        {"past the largest", Json(2147483648LL), std::nullopt},
        {"past the smallest", Json(-2147483649LL), std::nullopt},
        {"unsigned 2^63", Json(std::uint64_t{1} << 63), std::nullopt},
        {"a fraction", Json(3.7), std::nullopt},
        {"beyond every integer", Json(1e300), std::nullopt},
        {"a text", Json("3"), std::nullopt},
    };
    for (const Int32Case& c : cases) {
        if (c.read) {
            EXPECT_EQ(SocketArgument::Read<std::int32_t>(c.argument), *c.read) << c.name;
            continue;
        }
        try {
            const std::int32_t got = SocketArgument::Read<std::int32_t>(c.argument);
            ADD_FAILURE() << c.name << ": expected a format error, got " << got;
        } catch (const TesselCommon::FormatError&) {
        }
    }
}

TEST(SocketArgumentTest, UnsignedAndFloatParametersRefuseWhatTheyCannotHold) {
    EXPECT_THROW(SocketArgument::Read<std::uint32_t>(Json(-1)), TesselCommon::FormatError);
    EXPECT_EQ(SocketArgument::Read<std::uint64_t>(Json(std::uint64_t{1} << 63)),
              std::uint64_t{1} << 63);
    EXPECT_THROW(SocketArgument::Read<float>(Json(1e300)), TesselCommon::FormatError);
    EXPECT_FLOAT_EQ(SocketArgument::Read<float>(Json(0.5)), 0.5f);
    EXPECT_DOUBLE_EQ(SocketArgument::Read<double>(Json(3)), 3.0);
}

// A handler of a named event whose parameter is a connection state, read from the event.
class StateProbe : public Engine::Component {
public:
    std::vector<ConnectionEvents> states;

    TESSEL_SOCKET_EVENT(StateProbe, OnState, "probe_state");
    void OnState(ConnectionEvents what) { states.push_back(what); }
};

TEST(SocketArgumentTest, ANamedEventsConnectionStateParameterIsReadFromItsArgument) {
    Engine::World world;
    StateProbe* probe = world.CreateObject("Probe").AddComponent<StateProbe>();
    const std::vector<const SocketHandlerMethod*> handlers = SocketHandlerMethod::Of(*probe);
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_FALSE(handlers[0]->GetBinding().connectionEvents) << "bound by its own name";
    handlers[0]->Invoke(*probe, {Json(1)}, ConnectionEvents::Error);
    EXPECT_EQ(probe->states, (std::vector<ConnectionEvents>{ConnectionEvents::Disconnected}))
        << "the state the event carries, not the one of a connection event";
    EXPECT_THROW(handlers[0]->Invoke(*probe, {}, ConnectionEvents::Error),
                 TesselCommon::FormatError)
        << "an event without the argument";
    EXPECT_THROW(handlers[0]->Invoke(*probe, {Json(7)}, ConnectionEvents::Error),
                 TesselCommon::FormatError)
        << "a number that is no state";
    EXPECT_EQ(probe->states.size(), 1u);
}

}  // namespace
}  // namespace Tessel
