// The server messages' JSON forms: every request's members in order, the device facts a
// session opening carries, answers read by member name, and bad answers refused with an
// error that names the fault.
#include "engine/Application.h"
#include "engine/World.h"
#include "framework/FormatError.h"
#include "server/JsonEncoder.h"
#include "server/message/CSFetchRank.h"
#include "server/message/CSGameSession.h"
#include "server/message/CSInitSession.h"
#include "server/message/CSLeaderBoard.h"
#include "server/message/CSMyRank.h"
#include "server/message/CSRangeBoard.h"
#include "server/message/CSUpdateProperty.h"
#include "server/message/CSUserInfo.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"
#include "server/message/MessageJson.h"
#include "server/message/SCGameSession.h"
#include "server/message/SCInitSession.h"
#include "server/message/SCLeaderBoard.h"
#include "server/message/SCMyRank.h"
#include "server/message/SCRangeBoard.h"
#include "server/message/SCRankNotify.h"
#include "server/message/SCUpdateRank.h"
#include "server/message/SCUserInfo.h"
#include "support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace com::tessel::sdk::message {
namespace {

using Tessel::JsonEncoder;

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
public:
    // The old value is read before the new one is set, since the destructor needs it.
    explicit ScopedTimeZone(const char* value) {
        // The text is copied into a string because the pointer from getenv may not survive the
        // setenv that follows.
        if (const char* old = std::getenv("TZ")) saved = old;
        // The last argument, 1, makes setenv replace a value that is already there; with 0 an
        // existing TZ would stay.
        setenv("TZ", value, 1);
    }
    // A TZ that was not set is removed again and not set to "", so the absent and the empty state
    // stay distinct. Two objects in one scope are destroyed in reverse order, so the inner one
    // puts back the outer one's value first.
    ~ScopedTimeZone() {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
    }
    // A copy would put the old value back a second time, possibly after another test object had
    // set TZ.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was not set, which the destructor reads as "unset it".
    std::optional<std::string> saved;
};

// The answer `text` (one event argument) read as T.
template <typename T>
T ReadAnswer(const std::string& text) {
    // The text here is the bare argument, without the event name and the surrounding array that
    // come over the connection.
    return MessageJson::Read<T>(nlohmann::json::parse(text));
}

// These checks run at compile time, so NameOf has to stay usable in a constant expression. The
// second one passes a const reference: the qualifiers must not change the name found.
static_assert(EventIO::NameOf<CSInitSession>() == "init_session");
static_assert(EventIO::NameOf<const SCUserInfo&>() == Events::USER_INFO);
// HasEventIO tells a message that travels under an event from a record nested inside one, such as
// UserInfo, and from a plain type.
static_assert(HasEventIO<SCRankNotify> && !HasEventIO<UserInfo> && !HasEventIO<int>);

// A request and its answer share one event name, such as "my_rank" for CSMyRank and SCMyRank. A
// name changed on one side alone fails here.
TEST(MessageJsonTest, EveryTypeDeclaresTheEventItTravelsUnder) {
    struct Case {
        std::string_view declared;
        std::string_view expected;
    };
    const Case cases[] = {
        {EventIO::NameOf<CSInitSession>(), "init_session"},
        {EventIO::NameOf<SCInitSession>(), "init_session"},
        {EventIO::NameOf<CSGameSession>(), "game_session"},
        {EventIO::NameOf<SCGameSession>(), "game_session"},
        {EventIO::NameOf<CSUpdateProperty>(), "update_property"},
        {EventIO::NameOf<CSLeaderBoard>(), "leader_board"},
        {EventIO::NameOf<SCLeaderBoard>(), "leader_board"},
        {EventIO::NameOf<CSMyRank>(), "my_rank"},
        {EventIO::NameOf<SCMyRank>(), "my_rank"},
        {EventIO::NameOf<CSFetchRank>(), "fetch_rank"},
        {EventIO::NameOf<SCRankNotify>(), "rank_notify"},
        {EventIO::NameOf<SCUpdateRank>(), "update_rank"},
        {EventIO::NameOf<CSRangeBoard>(), "range_board"},
        {EventIO::NameOf<SCRangeBoard>(), "range_board"},
        {EventIO::NameOf<CSUserInfo>(), "user_info"},
        {EventIO::NameOf<SCUserInfo>(), "user_info"},
        {Events::LOG, "log"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.declared, c.expected);
}

// The constructor of CSInitSession fills in the time zone and the package name, so TZ and the
// application identifier have to be set before the request is built. The access token is not
// filled in and stays empty.
TEST(MessageJsonTest, ASessionOpeningCarriesTheDeviceTimeZoneAndThePackageIdentifier) {
    ScopedTimeZone zone("Asia/Kolkata");
    Engine::World world;
    world.GetApplication().SetIdentifier("com.tessel.lifting");
    const CSInitSession request;
    EXPECT_EQ(request.timeZone, "Asia/Kolkata");
    EXPECT_EQ(request.packageName, "com.tessel.lifting");
    EXPECT_EQ(request.accessToken, std::nullopt);

    // This one lies over the first zone and is destroyed before it, so TZ goes back to
    // "Asia/Kolkata" and then to its value before the test. The leading colon is not part of the
    // name the request carries.
    ScopedTimeZone other(":America/Argentina/Buenos_Aires");
    EXPECT_EQ(CSInitSession().timeZone, "America/Argentina/Buenos_Aires");
}

TEST(MessageJsonTest, ASessionOpeningWithoutAWorldHasNoPackageIdentifier) {
    ScopedTimeZone zone("Europe/Berlin");
    // A world left alive by an earlier test could supply an identifier and make the check below
    // fail for the wrong reason, so the test stops here in that case.
    ASSERT_EQ(Engine::World::TryCurrent(), nullptr);
    const CSInitSession request;
    EXPECT_EQ(request.packageName, std::nullopt);
    EXPECT_EQ(request.timeZone, "Europe/Berlin");
}

// Every request's members in field order, under their names, absent values as null.
TEST(MessageJsonTest, EveryRequestIsWrittenWithItsMembersInFieldOrder) {
    // Zone and identifier come first because the constructor of `init` below reads them; the
    // expected text has both, though no line of the test assigns them to the request.
    ScopedTimeZone zone("Etc/GMT+5");
    Engine::World world;
    world.GetApplication().SetIdentifier("com.example.app");

    CSInitSession init;
    init.accessToken = "tok";
    init.platform = 4;
    init.version = 7;
    init.advertId = "ad-1";
    init.remoteConfigId = 2;
    init.launchCount = 3;
    init.appId = 11;
    init.properties = std::vector<std::string>{"level", "coins"};

    CSGameSession game;
    // 12.5 is exact in binary, so the float is written with the same digits.
    game.sessionTime = 12.5f;
    game.launchCount = 2;
    game.actions = std::vector<std::int32_t>{1, -2};
    // Left untouched to show the defaults: the numbers are written as zero, the session id and the
    // actions as null.
    CSGameSession emptyGame;

    CSUpdateProperty update;
    // "level" is given first but "best" is written first, as the keys come out sorted. The quote
    // inside the second value must appear escaped in the text.
    update.keyValues = {{"level", "3"}, {"best", "9\"x"}};

    CSLeaderBoard board;
    board.leaderBoardId = 1;
    board.from = 0;
    board.to = 9;
    CSMyRank mine;
    mine.leaderBoardId = 2;
    mine.above = 3;
    mine.below = 4;
    // An empty list is not the same as an absent one: this is written as [], while the properties
    // of `board`, never assigned, are written as null.
    mine.properties = std::vector<std::string>{};
    CSFetchRank fetch;
    fetch.leaderBoardId = 5;
    fetch.userId = "u";
    CSRangeBoard range;
    range.leaderBoardId = 6;
    range.startScore = 0.5;
    range.startScoreInclusive = true;
    // Written in full as 10000000000.0, with the fraction that marks it as a floating-point
    // number.
    range.endScore = 1e10;
    range.offset = 10;
    range.count = 20;
    CSUserInfo user;

    struct Case {
        std::string written;
        std::string expected;
    };
    // The texts are compared as strings and not as parsed JSON, since parsing would hide a change
    // in the order of the members.
    const Case cases[] = {
        {MessageJson::ToText(init),
         R"({"accessToken":"tok","platform":4,"version":7,"timeZone":"Etc/GMT+5","advertId":"ad-1",)"
         R"("remoteConfigId":2,"launchCount":3,"packageName":"com.example.app","appId":11,)"
         R"("properties":["level","coins"]})"},
        {MessageJson::ToText(game),
         R"({"sessionTime":12.5,"launchCount":2,"sessionId":null,"actions":[1,-2]})"},
        {MessageJson::ToText(emptyGame),
         R"({"sessionTime":0.0,"launchCount":0,"sessionId":null,"actions":null})"},
        {MessageJson::ToText(update),
         R"({"keyValues":{"best":"9\"x","level":"3"},"properties":null})"},
        {MessageJson::ToText(CSUpdateProperty{}), R"({"keyValues":{},"properties":null})"},
        {MessageJson::ToText(board), R"({"leaderBoardId":1,"from":0,"to":9,"properties":null})"},
        {MessageJson::ToText(mine), R"({"leaderBoardId":2,"above":3,"below":4,"properties":[]})"},
        {MessageJson::ToText(fetch), R"({"leaderBoardId":5,"userId":"u"})"},
        {MessageJson::ToText(range),
         R"({"leaderBoardId":6,"startScore":0.5,"startScoreInclusive":true,"endScore":10000000000.0,)"
         R"("endScoreInclusive":false,"offset":10,"count":20,"properties":null})"},
        {MessageJson::ToText(user), R"({"userId":null,"properties":null})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(MessageJsonTest, EncodeWritesTheEventArgumentsAsOneArray) {
    // The map keeps the order of insertion: "source" stays ahead of "currency" in the text below,
    // where a sorted map would begin with "currency".
    JsonEncoder::StringMap logArgument;
    logArgument.emplace("source", "max");
    logArgument.emplace("revenue", "1");
    logArgument.emplace("currency", "USD");
    logArgument.emplace("event", "ad_revenue");
    EXPECT_EQ(JsonEncoder::Encode(Events::LOG, logArgument),
              R"(["log",{"source":"max","revenue":"1","currency":"USD","event":"ad_revenue"}])");

    // A message passed alone becomes the one element of the array; Encode does not put its event
    // name in front. With no arguments the array is empty but still there.
    CSUserInfo user;
    EXPECT_EQ(JsonEncoder::Encode(user), R"([{"userId":null,"properties":null}])");
    EXPECT_EQ(JsonEncoder::Encode(), "[]");
    const std::optional<std::string> absent;
    // The byte 0xff cannot occur in UTF-8 and is replaced by U+FFFD, the bytes ef bf bd, instead
    // of failing the whole text. The float 0.1f has to come out as 0.1 and not as the longer
    // digits it gets when widened to double. An empty optional becomes null.
    EXPECT_EQ(JsonEncoder::Encode("a\xff", std::string("b"), 3, -4LL, 0.25, 0.1f, true, absent,
                                  nlohmann::json{{"k", 1}}),
              "[\"a\xef\xbf\xbd\",\"b\",3,-4,0.25,0.1,true,null,{\"k\":1}]");
}

TEST(MessageJsonTest, AnswersAreReadByMemberName) {
    // Extra members, members out of order, nested users.
    const auto init = ReadAnswer<SCInitSession>(
        R"({"extra":[1,{"x":null}],"userInfo":{"rank":3,"id":"u1","country":"VN",)"
        R"("properties":{"level":"12"},"more":true},"accessToken":"t"})");
    EXPECT_EQ(init.accessToken, "t");
    ASSERT_TRUE(init.userInfo);
    EXPECT_EQ(init.userInfo->id, "u1");
    EXPECT_EQ(init.userInfo->rank, 3);
    EXPECT_EQ(init.userInfo->country, "VN");
    // The property is stored as the text "12" and converted on reading; the 1 passed here must not
    // come back.
    EXPECT_EQ(init.userInfo->GetIntProperty("level", 1), 12);

    const auto board = ReadAnswer<SCLeaderBoard>(R"({"leaderBoardId":4})");
    // A list that is missing from the answer reads as absent, not as an empty list.
    EXPECT_EQ(board.userInfos, std::nullopt);
    EXPECT_EQ(board.leaderBoardId, 4);

    const auto range = ReadAnswer<SCRangeBoard>(
        R"({"userInfos":[{"id":"a"},{"id":"b","properties":null}],"offset":2,"count":5})");
    ASSERT_TRUE(range.userInfos);
    ASSERT_EQ(range.userInfos->size(), 2u);
    // A missing "properties" member leaves an empty map, while an explicit null gives an absent
    // one. Code that uses the map has to allow for both.
    EXPECT_EQ((*range.userInfos)[0].properties, (std::map<std::string, std::string>{}));
    EXPECT_EQ((*range.userInfos)[1].properties, std::nullopt);
    EXPECT_EQ(range.count, 5);

    const auto notify = ReadAnswer<SCRankNotify>(
        R"({"rankBelowFrom":9007199254740993,"rankAboveTo":-1,"above":{"rank":1},"below":null})");
    // This number is 2^53 + 1, the first whole number a double cannot hold. Read through a double
    // it would come back as 9007199254740992, so the check shows that the value stays an integer
    // all the way.
    EXPECT_EQ(notify.rankBelowFrom, 9007199254740993LL);
    EXPECT_EQ(notify.rankAboveTo, -1);
    EXPECT_EQ(notify.below, std::nullopt);
    ASSERT_TRUE(notify.above);
    EXPECT_EQ(notify.above->rank, 1);

    const auto rank =
        ReadAnswer<SCUpdateRank>(R"({"id":"p","rank":2,"total":100,"leaderBoardId":3})");
    EXPECT_EQ(rank.total, 100);
    EXPECT_EQ(ReadAnswer<SCGameSession>(R"({"id":"s-1"})").id, "s-1");
    // An answer without members is accepted, so a missing member is not an error by itself.
    EXPECT_EQ(ReadAnswer<SCMyRank>("{}").userInfos, std::nullopt);
    EXPECT_EQ(ReadAnswer<SCUserInfo>(R"({"userId":"x"})").userId, "x");
}

// A bad answer gives an error that says what was wrong, through the whole path the
// connection takes: the event data decoded, then its argument read.
TEST(MessageJsonTest, BadAnswersAreRefusedWithAClearError) {
    // The expected text needs to be just a part of the message, so the wording around it may
    // change.
    struct Case {
        std::string eventData;
        std::string expectedInMessage;
    };
    // 65 opening and 65 closing brackets, one level more than the 64 allowed.
    std::string deep;
    for (int i = 0; i < 65; ++i) deep += "[";
    for (int i = 0; i < 65; ++i) deep += "]";
    // The 200 brackets are part of a text value here, so they must not be counted as depth.
    std::string deepInString = R"(["user_info",{"userId":")" + std::string(200, '[') + R"("}])";
    // Errors give the path of the member, with dots for records and an index for lists, as in
    // 'userInfos[1]'. 2147483648 is one past the largest 32-bit integer and 9223372036854775808
    // one past the largest signed 64-bit one; the latter still parses as unsigned, so it is "out
    // of range". Twenty nines fit no 64-bit integer and parse as floating point, hence "expected
    // an integer, got number". The bytes c3 28 lack a continuation byte, and ed a0 80 encodes a
    // surrogate, which UTF-8 forbids.
    const Case cases[] = {
        {R"(["user_info",null])", "expected an object, got null"},
        {R"(["user_info",[]])", "expected an object, got array"},
        {R"(["user_info","{}"])", "expected an object, got string"},
        {R"(["user_info",{"userId":5}])", "member 'userId': expected a string, got number"},
        {R"(["user_info",{"userInfo":7}])", "member 'userInfo': expected an object, got number"},
        {R"(["user_info",{"userInfo":{"rank":"1"}}])",
         "member 'userInfo.rank': expected an integer"},
        {R"(["user_info",{"userInfo":{"rank":2147483648}}])",
         "member 'userInfo.rank': the number 2147483648 is out of range"},
        {R"(["user_info",{"userInfo":{"rank":1.5}}])",
         "member 'userInfo.rank': expected an integer, got number"},
        {R"(["user_info",{"userInfo":{"rank":null}}])",
         "member 'userInfo.rank': expected an integer, got null"},
        {R"(["user_info",{"userInfo":{"properties":{"a":1}}}])",
         "member 'userInfo.properties.a': expected a string"},
        {R"(["user_info",{"userInfo":{"properties":[]}}])",
         "member 'userInfo.properties': expected an object"},
        {R"(["rank_notify",{"rankBelowFrom":99999999999999999999}])",
         "member 'rankBelowFrom': expected an integer, got number"},
        {R"(["rank_notify",{"rankAboveTo":9223372036854775808}])",
         "member 'rankAboveTo': the number 9223372036854775808 is out of range"},
        {R"(["rank_notify",{"rankAboveTo":1e400}])", "not valid JSON"},
        {R"(["rank_notify",{"above":{"id":true}}])",
         "member 'above.id': expected a string, got boolean"},
        {R"(["leader_board",{"userInfos":[{},null]}])",
         "member 'userInfos[1]': expected an object, got null"},
        {R"(["leader_board",{"userInfos":{}}])",
         "member 'userInfos': expected an array, got object"},
        {R"(["leader_board",{"leaderBoardId":false}])",
         "member 'leaderBoardId': expected an integer, got boolean"},
        {"[\"user_info\",{\"userId\":\"\xc3\x28\"}]", "not valid UTF-8"},
        {"[\"user_info\",{\"userId\":\"\xed\xa0\x80\"}]", "not valid UTF-8"},
        {deep, "nested deeper than 64 levels"},
        {R"(["user_info",{"userId":"x"})", "not valid JSON"},
        {R"({"user_info":{}})", "expected a JSON array, got object"},
        {"", "not valid JSON"},
        {R"(["user_info"])", "no argument"},
    };
    const JsonEncoder codec;
    for (const Case& c : cases) {
        std::string message;
        try {
            // Text that is not JSON, not an array, not UTF-8 or too deep fails here, before any
            // message type is involved. Errors from this step and from Read end in the same catch.
            const std::vector<nlohmann::json> data = codec.Decode(c.eventData);
            // Without this check the row that holds a name alone would index past the end of the
            // vector.
            if (data.size() < 2) throw std::runtime_error("no argument");
            const std::string& name = data[0].get_ref<const std::string&>();
            if (name == "user_info")
                MessageJson::Read<SCUserInfo>(data[1]);
            else if (name == "rank_notify")
                MessageJson::Read<SCRankNotify>(data[1]);
            else
                MessageJson::Read<SCLeaderBoard>(data[1]);
            // Reached when nothing was thrown. The row is skipped after that, as the empty message
            // would add a second, misleading failure.
            ADD_FAILURE() << "expected an error for " << c.eventData;
            continue;
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expectedInMessage), std::string::npos)
            << "expected '" << c.expectedInMessage << "' in the error for " << c.eventData
            << ", got '" << message << "'";
    }

    // Brackets inside a string do not count as nesting, and 64 levels are read.
    EXPECT_EQ(ReadAnswer<SCUserInfo>(codec.Decode(deepInString)[1].dump()).userId,
              std::string(200, '['));
    // One bracket here and 63 from the loop, which starts at 1, make 64: the deepest text that
    // must still be read. The outermost array holds the next one as its single element, so the
    // size is 1.
    std::string deepest = "[";
    for (int i = 1; i < 64; ++i) deepest += "[";
    for (int i = 0; i < 64; ++i) deepest += "]";
    EXPECT_EQ(codec.Decode(deepest).size(), 1u);
}

}  // namespace
}  // namespace com::tessel::sdk::message
