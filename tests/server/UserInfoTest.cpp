// The property readers of a user record: texts, numbers in the C number form, flags and
// records, each answering its default rather than failing.
#include "server/message/UserInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace com::tessel::sdk::message {
namespace {

struct Progress {
    std::int32_t level = 0;
    std::optional<std::string> mode;
    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("level", &Progress::level), Field("mode", &Progress::mode)};
    }
};

UserInfo WithProperty(std::string text) {
    UserInfo user;
    user.properties = std::map<std::string, std::string>{{"p", std::move(text)}};
    return user;
}

TEST(UserInfoTest, ANewRecordHasAnEmptyPresentMap) {
    const UserInfo user;
    EXPECT_EQ(user.properties, (std::map<std::string, std::string>{}));
    EXPECT_EQ(user.rank, 0);
    EXPECT_EQ(user.id, std::nullopt);
}

TEST(UserInfoTest, IntegerProperties) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"twelve", 1},
        {" 12 ", 12},
        {"-7", -7},
        {"+7", 7},
        {"12.0", 1},
        {"1,000", 1},
        {"", 1},
        {"2147483647", 2147483647},
        {"2147483648", 1},
        {"-2147483649", 1},
        {"0x10", 1},
        {"12abc", 1},
        {"--1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithProperty(c.text).GetIntProperty("p", 1), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(WithProperty("12").GetIntProperty("missing", 1), 1);
    UserInfo noMap;
    noMap.properties.reset();
    EXPECT_EQ(noMap.GetIntProperty("p", 1), 1);
}

TEST(UserInfoTest, FloatingPointProperties) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {" -2.25 ", -2.25}, {"3e2", 300.0}, {"1,5", 9.0}, {"nan", 9.0},
        {"inf", 9.0}, {"1e400", 9.0},     {"abc", 9.0},   {"", 9.0},    {".5", 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithProperty(c.text).GetDoubleProperty("p", 9.0), c.expected)
            << "'" << c.text << "'";
        EXPECT_EQ(WithProperty(c.text).GetFloatProperty("p", 9.f), static_cast<float>(c.expected))
            << "'" << c.text << "'";
    }
    // Past the float range but within a double's.
    EXPECT_EQ(WithProperty("1e39").GetFloatProperty("p", 9.f), 9.f);
    EXPECT_EQ(WithProperty("1e39").GetDoubleProperty("p", 9.0), 1e39);
}

TEST(UserInfoTest, TruthAndTextProperties) {
    struct Case {
        const char* text;
        bool def;
        bool expected;
    };
    const Case cases[] = {
        {"True", false, true}, {" FALSE\t", true, false}, {"true", false, true},
        {"yes", false, false}, {"1", false, false},       {"tru", true, true},
        {"", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithProperty(c.text).GetBooleanProperty("p", c.def), c.expected)
            << "'" << c.text << "'";
    EXPECT_TRUE(WithProperty("false").GetBooleanProperty("q", true));

    EXPECT_EQ(WithProperty(" text ").GetProperty("p", "def"), " text ");
    EXPECT_EQ(WithProperty("").GetProperty("p", "def"), "");
    EXPECT_EQ(WithProperty("x").GetProperty("q", "def"), "def");
}

TEST(UserInfoTest, RecordProperties) {
    const Progress def{-1, "def"};
    const Progress read =
        WithProperty(R"({"level":4,"extra":[1]})").GetObjectProperty<Progress>("p", def);
    EXPECT_EQ(read.level, 4);
    EXPECT_EQ(read.mode, std::nullopt);

    std::string deep(100, '[');
    for (const char* bad :
         {"", "null", "[]", R"({"level":"4"})", R"({"level":4)", "\xff", deep.c_str()}) {
        const Progress got = WithProperty(bad).GetObjectProperty<Progress>("p", def);
        EXPECT_EQ(got.level, -1) << "'" << bad << "'";
        EXPECT_EQ(got.mode, "def") << "'" << bad << "'";
    }
    EXPECT_EQ(WithProperty("{}").GetObjectProperty<Progress>("missing", def).level, -1);
}

}  // namespace
}  // namespace com::tessel::sdk::message
