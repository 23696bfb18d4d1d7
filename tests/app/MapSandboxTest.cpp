// The map's browser run as root: without the sandbox, which Chromium would not
// start for root (it ends the process instead).
#include "app/map/MapSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* kVariable = "QTWEBENGINE_DISABLE_SANDBOX";

// Keeps the variable as the suite had it.
class MapSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv(kVariable))
            m_before = v;
    }
    void TearDown() override
    {
        if (m_before)
            ::setenv(kVariable, m_before->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }

private:
    std::optional<std::string> m_before;
};

TEST_F(MapSandbox, OnlyRootGoesWithoutAndAChoiceMadeStays)
{
    struct Case {
        uid_t euid;
        const char* before;  // null: unset
        bool sets;
        const char* after;
    };
    for (const Case& c : {Case{0, nullptr, true, "1"}, Case{0, "0", false, "0"}, Case{1000, nullptr, false, nullptr},
                          Case{1000, "1", false, "1"}}) {
        if (c.before)
            ::setenv(kVariable, c.before, 1);
        else
            ::unsetenv(kVariable);
        EXPECT_EQ(app::PrepareMapBrowser(c.euid), c.sets) << c.euid;
        const char* now = std::getenv(kVariable);
        EXPECT_EQ(now ? std::string(now) : std::string("(unset)"), c.after ? c.after : "(unset)") << c.euid;
    }
}

}  // namespace
