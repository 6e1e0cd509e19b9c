// The JSON form of records: member order and names, value forms, and how a stored text
// with missing, unknown or ill-typed members reads.
#include "framework/FormatError.h"
#include "framework/RecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TesselCommon {
namespace {

// A small record that is nested in the larger one, both as an optional member and as a list
// element.
struct Player {
    std::optional<std::string> id;
    std::int32_t rank = 0;
    // A sorted map: entries come out by key, whatever order they were added in.
    std::map<std::string, std::string> properties;

    // The one place that ties JSON names to members, for writing and for reading. The order of the
    // tuple is the order of the text, so moving an entry changes what is written.
    static constexpr auto Fields() {
        return std::tuple{Field("id", &Player::id), Field("rank", &Player::rank),
                          Field("properties", &Player::properties)};
    }
};

// Every value form a record may hold, declared out of alphabetical order.
struct Everything {
    std::string zName = "z";
    bool flag = false;
    std::int64_t big = 0;
    std::int32_t small = 0;
    // A default other than 0, so the text of a fresh record shows that the member's own initial
    // value is written.
    float ratio = 1.5f;
    double score = 0.;
    std::optional<std::string> token;
    std::optional<std::vector<std::string>> keys;
    std::vector<std::int32_t> actions;
    std::optional<Player> player;
    std::vector<Player> players;

    // Entries follow the declaration order. A new member needs an entry here as well as its
    // declaration to take part in the JSON form.
    static constexpr auto Fields() {
        return std::tuple{
            Field("zName", &Everything::zName),     Field("flag", &Everything::flag),
            Field("big", &Everything::big),         Field("small", &Everything::small),
            Field("ratio", &Everything::ratio),     Field("score", &Everything::score),
            Field("token", &Everything::token),     Field("keys", &Everything::keys),
            Field("actions", &Everything::actions), Field("player", &Everything::player),
            Field("players", &Everything::players)};
    }
};

TEST(RecordJsonTest, WritesMembersInDeclarationOrderWithoutWhiteSpace) {
    Everything fresh;
    EXPECT_EQ(RecordJson::ToText(fresh),
              "{\"zName\":\"z\",\"flag\":false,\"big\":0,\"small\":0,\"ratio\":1.5,\"score\":0.0,"
              "\"token\":null,\"keys\":null,\"actions\":[],\"player\":null,\"players\":[]}");

    Everything full;
    full.zName = "quote\" back\\ tab\t nl\n \x01 caf\xC3\xA9 bad\xFF";
    full.flag = true;
    // The lowest 64-bit value has no positive counterpart in the same type, so a writer that
    // simply negates it would overflow.
    full.big = std::numeric_limits<std::int64_t>::min();
    full.small = -7;
    // Has to come out as 0.1. Widened to double first, the same value would print a long tail of
    // further digits.
    full.ratio = 0.1f;
    full.score = 2.5e-9;
    // An empty string is a value and is written as two quotes, unlike the null of an unset
    // optional.
    full.token = "";
    full.keys = std::vector<std::string>{"a", "b"};
    full.actions = {1, -2};
    full.player = Player{"p1", 3, {{"b", "2"}, {"a", "1"}}};
    full.players = {Player{}, Player{std::nullopt, 1, {}}};
    EXPECT_EQ(RecordJson::ToText(full),
              "{\"zName\":\"quote\\\" back\\\\ tab\\t nl\\n \\u0001 caf\xC3\xA9 bad\xEF\xBF\xBD\","
              "\"flag\":true,\"big\":-9223372036854775808,\"small\":-7,\"ratio\":0.1,"
              "\"score\":2.5e-09,\"token\":\"\",\"keys\":[\"a\",\"b\"],\"actions\":[1,-2],"
              "\"player\":{\"id\":\"p1\",\"rank\":3,\"properties\":{\"a\":\"1\",\"b\":\"2\"}},"
              "\"players\":[{\"id\":null,\"rank\":0,\"properties\":{}},"
              "{\"id\":null,\"rank\":1,\"properties\":{}}]}");
    // The route through a document must give the same text. The replace handler is needed because
    // the library's default throws on the invalid byte in zName.
    EXPECT_EQ(
        RecordJson::ToJson(full).dump(-1, ' ', false, RecordJson::Json::error_handler_t::replace),
        RecordJson::ToText(full));

    Everything back;
    RecordJson::ReadText(RecordJson::ToText(full), back);
    // Texts are compared, not members: the 0xFF was replaced in the first writing, so the zName
    // read back differs from the one in full, yet both are written alike.
    EXPECT_EQ(RecordJson::ToText(back), RecordJson::ToText(full));
    EXPECT_EQ(back.ratio, 0.1f);
    EXPECT_EQ(back.big, std::numeric_limits<std::int64_t>::min());
}

// Reading changes only the members named in the text, so values set beforehand act as defaults.
// Null is a value of its own: it unsets an optional and turns a float into NaN.
TEST(RecordJsonTest, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
    Everything record;
    record.small = 9;
    record.player = Player{"keep", 1, {}};
    RecordJson::ReadText(
        "{\"unknown\":{\"deep\":[1,2]},\"big\":5,\"token\":\"t\",\"players\":[{\"rank\":4}],"
        "\"keys\":null,\"ratio\":null}",
        record);
    EXPECT_EQ(record.big, 5);
    EXPECT_EQ(record.small, 9);
    EXPECT_EQ(record.zName, "z");
    EXPECT_EQ(record.token, "t");
    EXPECT_EQ(record.keys, std::nullopt);
    ASSERT_TRUE(record.player.has_value());
    EXPECT_EQ(record.player->id, "keep");
    ASSERT_EQ(record.players.size(), 1u);
    EXPECT_EQ(record.players[0].rank, 4);
    // List elements are built from a fresh Player, so a member the text omits has its initial
    // value.
    EXPECT_EQ(record.players[0].id, std::nullopt);
    EXPECT_TRUE(std::isnan(record.ratio)) << "a non-finite float is written as null";
}

// The path in the error leads to the exact spot: dots for members and map keys, brackets for list
// positions counted from 0.
TEST(RecordJsonTest, AMemberOfTheWrongKindIsAFormatErrorNamingIt) {
    struct Case {
        const char* text;
        const char* path;
    };
    // The numbers lie just past their types: 9223372036854775808 is one above the 64-bit maximum,
    // 2147483648 and -2147483649 are one outside 32 bits, and 1e39 exceeds the largest float,
    // about 3.4e38. 1.0 is refused for an integer although it is whole, and 1 is refused for a
    // bool.
    const Case cases[] = {
        {"{\"big\":\"5\"}", "big"},
        {"{\"big\":1.0}", "big"},
        {"{\"big\":9223372036854775808}", "big"},
        {"{\"small\":2147483648}", "small"},
        {"{\"small\":-2147483649}", "small"},
        {"{\"flag\":1}", "flag"},
        {"{\"ratio\":1e39}", "ratio"},
        {"{\"zName\":null}", "zName"},
        {"{\"actions\":[1,\"2\"]}", "actions[1]"},
        {"{\"actions\":{}}", "actions"},
        {"{\"player\":{\"properties\":{\"a\":1}}}", "player.properties.a"},
        {"{\"players\":[{},{\"rank\":true}]}", "players[1].rank"},
        {"{\"players\":[[]]}", "players[0]"},
    };
    for (const Case& c : cases) {
        Everything record;
        try {
            RecordJson::ReadText(c.text, record);
            // Reached only if the reading did not throw. Without it a text that is wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "expected a FormatError for " << c.text;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.GetPath(), c.path) << c.text << ": " << e.what();
        }
    }
    // Broken text and valid text whose top level is not an object end in the same exception. The
    // last entry is a complete object with one character too many behind it.
    for (const char* notARecord : {"", "{", "[]", "null", "5", "{\"a\":1}x"}) {
        Everything record;
        EXPECT_THROW(RecordJson::ReadText(notARecord, record), FormatError) << notARecord;
    }
}

// The socket client decodes event data into the library's plain document type (members
// sorted by name); a record reads from it as from the ordered one, errors included.
TEST(RecordJsonTest, ReadsFromThePlainDocumentTypeAsFromTheOrderedOne) {
    const char* text =
        "{\"players\":[{\"id\":\"p\",\"rank\":3,\"properties\":{\"k\":\"v\"}}],"
        "\"big\":-5,\"token\":null,\"keys\":[\"a\"],\"extra\":{}}";
    Everything fromPlain;
    // The plain type sorts members by name, so big comes before players here, while the ordered
    // type keeps players first as in the text.
    RecordJson::ReadJson(nlohmann::json::parse(text), fromPlain);
    Everything fromOrdered;
    RecordJson::ReadText(text, fromOrdered);
    // Both records are written in the order of Fields, so the order inside the source document
    // cannot show in the result.
    EXPECT_EQ(RecordJson::ToText(fromPlain), RecordJson::ToText(fromOrdered));
    ASSERT_EQ(fromPlain.players.size(), 1u);
    EXPECT_EQ(fromPlain.players[0].properties.at("k"), "v");
    EXPECT_EQ(fromPlain.big, -5);

    Everything bad;
    try {
        RecordJson::ReadJson(nlohmann::json::parse("{\"players\":[{\"rank\":\"1\"}]}"), bad);
        ADD_FAILURE() << "expected a FormatError";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.GetPath(), "players[0].rank") << e.what();
    }
}

// A map that keeps insertion order is written in that order (a sorted map would put
// "currency" first) and reads back in the text's order.
TEST(RecordJsonTest, AnInsertionOrderedMapKeepsItsOrder) {
    nlohmann::ordered_map<std::string, std::string> pairs;
    pairs.emplace("source", "max");
    pairs.emplace("revenue", "1");
    // The quote at the end checks that map values are escaped like any other string.
    pairs.emplace("currency", "USD\"");
    std::string text;
    RecordJson::AppendValue(pairs, text);
    EXPECT_EQ(text, "{\"source\":\"max\",\"revenue\":\"1\",\"currency\":\"USD\\\"\"}");

    struct Holder {
        nlohmann::ordered_map<std::string, std::string> map;
        static constexpr auto Fields() { return std::tuple{Field("map", &Holder::map)}; }
    };
    Holder holder;
    // The keys are given against alphabetical order. Sorting at any point of reading or writing
    // would swap them.
    RecordJson::ReadText("{\"map\":{\"b\":\"1\",\"a\":\"2\"}}", holder);
    EXPECT_EQ(RecordJson::ToText(holder), "{\"map\":{\"b\":\"1\",\"a\":\"2\"}}");
}

// Strings are written without the JSON library where nothing needs escaping; wherever a
// byte that needs it sits (in the eight-byte steps or the tail), the text is the library's.
TEST(RecordJsonTest, StringsAreWrittenAsTheJsonLibraryWritesThem) {
    // The zero byte is built by length, since a literal holding it would end there and give an
    // empty string. The last entry is a three-byte UTF-8 sequence cut short after two bytes, and
    // 0x7f is a control character that JSON does not require to be escaped.
    const std::string specials[] = {
        "\"", "\\", std::string(1, '\0'), "\x1f", "\n", "\x7f", "\xc3\xa9", "\xff", "\xe2\x82"};
    for (const std::string& special : specials) {
        // Seventeen bytes make two steps of eight and a tail of one. Positions 0 to 17 put the
        // special bytes in front of, between and behind all of them, including across the borders
        // at 8 and 16.
        for (std::size_t at = 0; at <= 17; ++at) {
            std::string value(17, 'a');
            value.insert(at, special);
            // Declared inside the loop because AppendValue adds to what the string already holds.
            std::string text;
            RecordJson::AppendValue(value, text);
            const std::string expected = RecordJson::Json(value).dump(
                -1, ' ', false, RecordJson::Json::error_handler_t::replace);
            EXPECT_EQ(text, expected) << "a special byte at " << at;
        }
    }
    // Plain strings of each length from empty to 17 cover no full step, exactly one or two steps,
    // and every tail length in between.
    for (std::size_t size = 0; size <= 17; ++size) {
        const std::string value(size, 'z');
        std::string text;
        RecordJson::AppendValue(value, text);
        EXPECT_EQ(text, "\"" + value + "\"");
    }
}

}  // namespace
}  // namespace TesselCommon
