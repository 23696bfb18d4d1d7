#pragma once
// The toolbox over the real engine on a card image: a main window stand-in
// (ToolboxHost) that records what the toolbox asks of it, a recorder of the
// message boxes (the workers' too, which it can hold to keep a worker running),
// and the dialog's controls driven as the user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/CFormatDlg.h"
#include "app/dialogs/ToolboxHost.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/settings/AppSettings.h"
#include "platform/UserNotice.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

namespace toolbox_test {

namespace fs = std::filesystem;
using namespace app;

inline std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

struct Notice {
    std::string text;
    platform::NoticeIcon icon;
};

// Every message box, from any thread. While held, a box shown off the
// interface thread waits until Release(): the worker that shows it keeps running.
class NoticeRecorder {
public:
    // The handler is global to the program and captures `this`, so only one recorder can be in use
    // at a time and it must not move.
    NoticeRecorder()
    {
        platform::SetNoticeHandler([this](const std::string& text, const std::string&, platform::NoticeIcon icon) {
            std::unique_lock lock(m_mutex);
            m_notices.push_back({text, icon});
            // Wakes WaitFor() before this thread may block, so a test can see a box that is still
            // held. The wait below gives the mutex up, which lets Release() and the readers in.
            m_changed.notify_all();
            // The interface thread passes even while boxes are held: it is the one expected to
            // call Release(), and blocking it here would hang the test.
            m_changed.wait(lock, [this] { return !m_held || std::this_thread::get_id() == m_uiThread; });
        });
    }
    ~NoticeRecorder()
    {
        // Lets a held worker go before the handler, and with it the mutex and condition it waits
        // on, is taken away.
        Release();
        platform::SetNoticeHandler({});
    }
    void Hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    std::vector<Notice> Notices()
    {
        const std::lock_guard lock(m_mutex);
        return m_notices;
    }
    std::vector<std::string> Texts()
    {
        // Takes no lock of its own, because Notices() does and the mutex is not recursive.
        std::vector<std::string> texts;
        for (const Notice& n : Notices())
            texts.push_back(n.text);
        return texts;
    }
    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_notices.clear();
    }
    // Waits until `count` boxes were shown; false after the time-out.
    bool WaitFor(size_t count)
    {
        // Counts the boxes since the last Clear(). The calling thread handles no events while it
        // waits here.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_notices.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Notice> m_notices;
    bool m_held = false;
    // Taken when the recorder is built, so that has to happen on the interface thread.
    const std::thread::id m_uiThread = std::this_thread::get_id();
};

// The main window as the toolbox sees it.
class FakeHost : public ToolboxHost {
public:
    FakeHost(ZRCtrl* ctrl, const std::string& settingsPath)
        : m_ctrl(ctrl), m_settings(SettingsFile(settingsPath), Prompts())
    {
    }
    ZRCtrl* CardController() override { return m_ctrl; }
    AppSettings& Settings() override { return m_settings; }
    std::vector<driver>& CardNames() override { return cardNames; }
    int CardTimeZone() const override { return timeZone; }
    void SetMapProvider(int provider) override
    {
        m_settings.Values().mapProvider = provider;
        mapProviders.push_back(provider);
    }
    void ReloadUiTexts() override { ++reloads; }
    void ShowAboutBox() override { ++aboutBoxes; }
    void CloseProgram() override { ++programCloses; }
    void SetRepairMode(bool on) override { calls.push_back(on ? "repair on" : "repair off"); }
    void OnBnClickedSave() override { calls.push_back("save"); }

    std::vector<driver> cardNames;
    int timeZone = 0;
    std::vector<int> mapProviders;
    int reloads = 0;
    int aboutBoxes = 0;
    int programCloses = 0;
    std::vector<std::string> calls;
    std::vector<std::string> settingsBoxes;

private:
    SettingsPrompts Prompts()
    {
        SettingsPrompts p;
        // The callback keeps `this`, so the host must stay at its address; the fixture holds it by
        // pointer. `settingsBoxes` is declared before m_settings and thus exists before the
        // settings can report anything.
        p.notice = [this](const std::string& text, const std::string&, platform::NoticeIcon) {
            settingsBoxes.push_back(text);
        };
        p.chooseFolder = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
        return p;
    }

    ZRCtrl* m_ctrl;
    AppSettings m_settings;
};

// The engine as the main window sets it up (controller slot 0 and the player),
// a settings file of its own, and toolboxes made over them.
class ToolboxTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetUiLanguage(1033);
        // The process id keeps test programs that run side by side out of each other's folders.
        m_dir = fs::temp_directory_path() / ("zrplay-toolbox-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_ctrl = ZR_CreateCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        m_player = ZR_CreatePlayer(m_ctrl);
        ASSERT_NE(m_player, nullptr);
        m_host = std::make_unique<FakeHost>(m_ctrl, (m_dir / "Default_Folder.ini").string());
    }

    void TearDown() override
    {
        // Taken down in the reverse order of use: the dialog, the player, the open card, then the
        // controller they were made over.
        m_dialog.reset();
        ZR_Close(m_player);
        ZR_DestroyPlayer(m_player);
        ZR_CloseCard();
        ZR_DestroyCtrl(m_ctrl);
        SetUiLanguage(1033);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    CFormatDlg::Services Services()
    {
        // Starts from the real services and replaces only the two that would open a modal window.
        // The lambdas read the members when called, so a test can change its answers while the
        // toolbox is open.
        CFormatDlg::Services s = CFormatDlg::DefaultServices();
        s.chooseFirmwareFile = [this](QWidget*, const QString& title) {
            fileTitles.push_back(title.toStdString());
            return firmwareFile;
        };
        s.askYesNo = [this](QWidget*, uint32_t text) {
            questions.push_back(text);
            return answerYes;
        };
        return s;
    }

    CFormatDlg& OpenToolbox() { return OpenToolbox(Services()); }
    CFormatDlg& OpenToolbox(CFormatDlg::Services services)
    {
        // The old dialog goes before the new one is built, so two never exist together. References
        // from an earlier call are invalid afterwards.
        m_dialog.reset();
        m_dialog = std::make_unique<CFormatDlg>(*m_host, std::move(services));
        EXPECT_TRUE(m_dialog->OnInitDialog());
        m_dialog->show();
        return *m_dialog;
    }

    template <class T = QWidget>
    T& Control(int32_t id)
    {
        T* control = FindControl<T>(*m_dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    void Click(int32_t id) { QTest::mouseClick(&Control<QPushButton>(id), Qt::LeftButton); }
    void Pick(int32_t comboId, const QString& text)
    {
        QComboBox& combo = Control<QComboBox>(comboId);
        const int line = combo.findText(text);
        ASSERT_GE(line, 0) << text.toStdString();
        // Only selects the line; the choice takes effect when its apply button is clicked.
        combo.setCurrentIndex(line);
    }

    // Lets the interface thread run until the toolbox's worker has ended.
    bool WaitUntilIdle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Events are processed rather than slept through, so that what the worker sends to the
        // interface thread gets delivered.
        while (m_dialog->Busy() && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round for events that were queued just before the worker ended.
        QCoreApplication::processEvents();
        return !m_dialog->Busy();
    }

    fs::path m_dir;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<CFormatDlg> m_dialog;
    NoticeRecorder m_notices;
    std::string firmwareFile;
    std::vector<std::string> fileTitles;
    bool answerYes = true;
    std::vector<uint32_t> questions;
};

}  // namespace toolbox_test
