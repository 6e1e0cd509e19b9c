// The driver program's --test-ads option beside the LIFT_TEST_ADS variable: the option
// wins (the variable is then not read), and settings it does not understand get the same
// log line as the variable's.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace Apps {
namespace {

struct AdsOptionRun {
    nlohmann::json ads;                 // the `ads` part of `state`
    std::vector<std::string> adsLines;  // the log lines about the test network's settings
    std::string log;
};

class TestAdsOptionTest : public ::testing::Test {
protected:
    // The driver with `variable` as LIFT_TEST_ADS (unset when empty) and `option` as
    // --test-ads (not given when empty), answering `state`.
    AdsOptionRun Play(const std::string& variable, const std::string& option) {
        const std::string errors = (folder / "stderr.txt").string();
        std::string command = "printf 'state\\nquit\\n' | ";
        command +=
            variable.empty() ? "env -u LIFT_TEST_ADS " : "env LIFT_TEST_ADS='" + variable + "' ";
        command += "'" LIFT_HEADLESS_PROGRAM "' play --server off --data-dir '" +
                   (folder / "data").string() + "'";
        if (!option.empty()) command += " --test-ads '" + option + "'";
        command += " 2>'" + errors + "'";
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
                output.append(buffer.data(), n);
            EXPECT_EQ(::pclose(pipe), 0) << command;
        }
        AdsOptionRun run;
        std::istringstream lines(output);
        std::string first;
        std::getline(lines, first);
        run.ads = nlohmann::json::parse(first, nullptr, false)["ads"];
        run.log = folder.Read("stderr.txt");
        std::istringstream log(run.log);
        for (std::string line; std::getline(log, line);)
            if (line.find("ADS: test network setting") != std::string::npos ||
                line.find("LIFT_TEST_ADS") != std::string::npos)
                run.adsLines.push_back(line);
        return run;
    }

    Engine::Testing::TempFolder folder;
};

TEST_F(TestAdsOptionTest, TheOptionWinsOverTheVariable_SpawnsProcess) {
    EXPECT_EQ(Play("", "").ads["mode"], "reward") << "the defaults";
    EXPECT_EQ(Play("mode=close", "").ads["mode"], "close") << "the variable alone";
    const AdsOptionRun both = Play("mode=close", "mode=nofill");
    EXPECT_EQ(both.ads["mode"], "nofill");
    EXPECT_EQ(
        both.adsLines,
        std::vector<std::string>{"[info] ADS: --test-ads is given, so LIFT_TEST_ADS is not read"})
        << both.log;
}

TEST_F(TestAdsOptionTest, SettingsNotUnderstoodAreNamedAsTheVariableNamesThem_SpawnsProcess) {
    const std::string settings = "mode=sometimes,delay=0,fill=2";
    const AdsOptionRun option = Play("", settings);
    const AdsOptionRun variable = Play(settings, "");
    ASSERT_EQ(option.adsLines.size(), 2u) << option.log;
    EXPECT_NE(option.adsLines[0].find("ADS: test network setting 'mode=sometimes' not understood"),
              std::string::npos)
        << option.adsLines[0];
    EXPECT_NE(option.adsLines[1].find("'fill=2'"), std::string::npos) << option.adsLines[1];
    EXPECT_EQ(option.adsLines, variable.adsLines);
    EXPECT_EQ(option.ads["mode"], "reward") << "a pair not understood changes nothing";
    EXPECT_NE(option.log.find("load delay 0 s"), std::string::npos) << "the others still apply";
}

}  // namespace
}  // namespace Apps
