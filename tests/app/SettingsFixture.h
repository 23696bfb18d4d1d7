/*
 * Gives each test an empty folder under the system's temporary directory and points an AppSettings
 * at a file in it. A test seeds that file with Put, runs Settings or SettingsAt, then compares
 * Bytes and Shown with what it expects. The prompts write into the fixture's own vectors, so
 * settings objects made in one test share the same boxes and answers and must not outlive the
 * fixture. ImmutableFolder is separate: its caller names the folder and checks Ok before relying
 * on it.
 */
#pragma once
// A private settings folder per test, prompts that record what they were asked
// and answer from a script, and a folder that even root cannot write to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "strings/UiLanguage.h"

namespace apptest {

struct Box {
    std::string text;
    std::string caption;
    platform::NoticeIcon icon;
};

class SettingsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The interface language outlives a test, so it is saved here and restored in TearDown; a
        // fixed one keeps the compared message texts independent of the machine.
        m_language = GetUiLanguage();
        SetUiLanguage(1033);
        folder =
            std::filesystem::temp_directory_path() / ("zrsettings-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that was cut short could otherwise
        // feed its old file to this test. The ini file itself is not created.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "Default_Folder.ini").string();
    }
    void TearDown() override
    {
        SetUiLanguage(m_language);
        std::filesystem::remove_all(folder);
    }

    app::SettingsPrompts Prompts()
    {
        app::SettingsPrompts prompts;
        prompts.notice = [this](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
            boxes.push_back({text, caption, icon});
        };
        prompts.chooseFolder = [this](const std::string& title, const std::string& start) {
            questions.push_back(title + "|" + start);
            std::optional<std::string> answer;
            // With no answers left the question returns nullopt, the same as a queued nullopt.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        };
        return prompts;
    }
    app::AppSettings Settings() { return app::AppSettings(app::SettingsFile(path), Prompts()); }
    app::AppSettings SettingsAt(const std::string& file)
    {
        return app::AppSettings(app::SettingsFile(file), Prompts());
    }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call reads it.
    void Put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A file that cannot be opened gives "", the same as an empty one.
    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Folder(const std::string& name) const
    {
        const std::filesystem::path made = folder / name;
        std::filesystem::create_directories(made);
        return made.string();
    }
    // Boxes shown so far as "text|caption".
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const Box& b : boxes)
            out.push_back(b.text + "|" + b.caption);
        return out;
    }

    std::filesystem::path folder;
    std::string path;
    std::vector<Box> boxes;
    std::vector<std::string> questions;              // "title|start folder"
    std::deque<std::optional<std::string>> answers;  // the folder questions' answers, in order

private:
    uint16_t m_language = 0;
};

// Makes a folder immutable for its lifetime: nothing in it can be made, replaced
// or removed, not even by root. Ok() is false where the file system refuses.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::filesystem::path& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        m_ok = m_fd >= 0 && Flags(FS_IMMUTABLE_FL, true);
    }
    ~ImmutableFolder()
    {
        // Cleared only if it was set here. This has to happen before TearDown, whose remove_all
        // would fail on an immutable folder; a local in the test body ends in time.
        if (m_ok)
            Flags(FS_IMMUTABLE_FL, false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_ok; }

private:
    // Reads the flags first because the set call replaces them all: the folder's other flags must
    // survive the change.
    bool Flags(int flag, bool on)
    {
        int flags = 0;
        if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? (flags | flag) : (flags & ~flag);
        return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int m_fd = -1;
    bool m_ok = false;
};

}  // namespace apptest
