// The video view on the offscreen platform, driven by mouse and key input: the
// context menu (which pop-up, its checks and enabled items, the chosen command
// reaching the owner) and full screen on a double-click and back.
#include "app/views/CColorCStatic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <map>

#include "VideoViewSupport.h"
#include "app/views/VideoCommands.h"
#include "strings/UiLanguage.h"

using namespace app;
using videoview_test::RecordingViewOwner;

namespace {

// A copy of what an action showed, so that a test can check it after the pop-up has closed.
struct SeenItem {
    QString text;
    bool enabled;
    bool checked;
};

struct SeenPopup {
    QStringList titles;             // the top-level entries in order
    std::map<int, SeenItem> items;  // every command item by id, sub-menu ones too
};

// Reads one level of sub-menus. An entry with a sub-menu gives only its title, as it is no command
// itself, while the sub-menu's actions go into the map by the id in their data. If two actions had
// the same id, the later one would replace the earlier.
SeenPopup See(const QMenu& menu)
{
    SeenPopup seen;
    for (QAction* a : menu.actions()) {
        seen.titles << a->text();
        if (QMenu* sub = a->menu()) {
            for (QAction* s : sub->actions())
                seen.items[s->data().toInt()] = {s->text(), s->isEnabled(), s->isChecked()};
        } else {
            seen.items[a->data().toInt()] = {a->text(), a->isEnabled(), a->isChecked()};
        }
    }
    return seen;
}

// Searches the given menu alone and passes over entries that open a sub-menu. An item of the
// channel pop-up is therefore found only when that pop-up itself is handed in. The answer is null
// for an id that is not there, which ClickItem reports as a failure.
QAction* ActionOf(const QMenu& menu, int id)
{
    for (QAction* a : menu.actions())
        if (!a->menu() && a->data().toInt() == id)
            return a;
    return nullptr;
}

// Runs `step` on each pop-up menu as it opens, from the event loop that the
// open menu runs; a step answers whether it expects another pop-up. Whatever is
// still open when the script ends or times out is closed.
class PopupScript {
public:
    using Step = std::function<bool(QMenu&)>;
    // Has to be built before the click that opens the menu, because the timer must already be
    // running when the menu's event loop takes over. The five seconds are for the whole script,
    // not for each step.
    explicit PopupScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    }
    ~PopupScript() { CloseAll(); }
    // Gives 0 as long as no pop-up has been met. A step that answers false moves m_next to the
    // end, so skipped steps count as well: a script of three ended by its first step gives 3.
    size_t StepsRun() const { return m_next; }

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Checked ahead of the steps, so the tick after the last step closes whatever that step
        // left open, and a pop-up that never comes cannot hold the test beyond the deadline.
        if (std::chrono::steady_clock::now() > m_deadline || m_next == m_steps.size()) {
            CloseAll();
            return;
        }
        // An open menu is seen again at each 10 ms tick; m_last keeps it from using up the next
        // step. With a sub-menu, the first step gets the outer menu and the second waits until the
        // active pop-up is a different one. The cast gives null for a pop-up that is no QMenu.
        if (!menu || menu == m_last)
            return;
        m_last = menu;
        if (!m_steps[m_next++](*menu))
            m_next = m_steps.size();
    }
    static void CloseAll()
    {
        // Pop-ups stack: closing the sub-menu makes the menu beneath it the active one, so this
        // goes on until none is left.
        while (QWidget* p = QApplication::activePopupWidget())
            p->close();
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    // Only compared, never dereferenced, so it may go on pointing at a menu that is gone.
    QMenu* m_last = nullptr;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_deadline;
};

// The ASSERT leaves this function only; the step that called it carries on and still answers. The
// action's rectangle is in the menu's coordinates, so the menu has to be open and laid out.
void ClickItem(QMenu& menu, QAction* action)
{
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

class VideoViewWidget : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedLanguage = GetUiLanguage();
        // The tests compare English texts; TearDown puts the saved language back.
        SetUiLanguage(1033);
        m_main.setGeometry(40, 30, 700, 500);
        m_view = new CColorCStatic(&m_main);
        m_view->setGeometry(kViewRect);
        m_view->SetOwner(&m_owner);
        // Sits on the main window, so it sees the requests that the view passes up to its parent.
        m_main.installEventFilter(&m_parentMenus);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may still be in full screen. That state is shared
        // by all views and lets only one in, so it has to be given up before the next test, and
        // while m_owner still exists to be told.
        if (m_view->IsShownFullScreen())
            m_view->ToggleFullScreen();
        SetUiLanguage(m_savedLanguage);
    }

    // A right-click on the view with `steps` run on the pop-ups it opens. It
    // goes through the view's window, as the platform's clicks do, which
    // follows the press with a context-menu request.
    size_t RightClick(std::vector<PopupScript::Step> steps)
    {
        PopupScript script(std::move(steps));
        // In the window this is m_main, and the point (60, 50) of a view at (20, 40) becomes (80,
        // 90). In full screen the view is its own window and the point stays as it is. The steps
        // run inside the click, so their number is read after it.
        QWidget* top = m_view->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, m_view->mapTo(top, QPoint(60, 50)));
        return script.StepsRun();
    }

    void DoubleClick() { QTest::mouseDClick(m_view, Qt::LeftButton, {}, QPoint(60, 50)); }

    // Counts the context-menu requests that reach the window under the view
    // (the main window shows a menu of its own for them).
    class ContextMenuCounter : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::ContextMenu)
                ++count;
            // Counts without taking the event, which goes on to the window as usual.
            return false;
        }
    };

    // In the main window's coordinates, not the screen's. The full-screen tests expect exactly
    // this rectangle after the way back.
    static constexpr QRect kViewRect{20, 40, 320, 240};
    QWidget m_main;
    ContextMenuCounter m_parentMenus;
    // A child of m_main, which deletes it.
    CColorCStatic* m_view = nullptr;
    RecordingViewOwner m_owner;
    uint16_t m_savedLanguage = 0;
};

}  // namespace

// ---- the context menu

TEST_F(VideoViewWidget, RightClickInTheWindowShowsItsPopupWithTheState)
{
    m_owner.state = {1, true, 8, 6, true};  // channel 1, stopped, one-channel clip, faster
    SeenPopup seen;
    const size_t run = RightClick({[&](QMenu& menu) {
        seen = See(menu);
        videoview_test::SaveShot(menu.grab().toImage(), "VideoViewWindowMenu.png");
        // Nothing is clicked: answering false has the script close the menu, which must not send a
        // command.
        return false;
    }});
    ASSERT_EQ(run, 1u) << "a pop-up opens";
    EXPECT_EQ(seen.titles, (QStringList{"Play", "Stop", "Open", "Snapshot", "Fast Forward", "Slow Motion", "Setting",
                                        "Map", "G-Sensor", "Channel"}));
    EXPECT_FALSE(seen.items[kCmdSnapshot].enabled) << "SNAPSHOT is grayed away from normal speed";
    EXPECT_TRUE(seen.items[kCmdPause].enabled);
    // State 8 is a one-channel clip, so there is nothing to choose, yet the check mark below stays
    // on channel 1: checks and enabling are independent.
    for (int id : {kCmdChannel1, kCmdChannel2, kCmdChannelBoth})
        EXPECT_FALSE(seen.items[id].enabled) << id;
    EXPECT_TRUE(seen.items[kCmdChannel1].checked);
    EXPECT_FALSE(seen.items[kCmdChannelBoth].checked);
    EXPECT_EQ(seen.items[kCmdChannelBoth].text, "Channel 1+2");
    EXPECT_TRUE(m_owner.commands.empty()) << "a closed menu chooses nothing";
    // Qt offers a context-menu event that a child does not accept to its parent, where the counter
    // would see it. The view therefore has to take the request itself.
    EXPECT_EQ(m_parentMenus.count, 0) << "the window's own menu does not follow the view's";
}

TEST_F(VideoViewWidget, ChosenItemsReachTheOwner)
{
    // A two-channel clip at normal speed grays nothing, so both the stop item and the channel item
    // can be clicked.
    m_owner.state = {0, false, 9, 4, true};
    RightClick({[&](QMenu& menu) {
        ClickItem(menu, ActionOf(menu, kCmdStop));
        return false;
    }});
    // An item of the CHANNEL pop-up: the pop-up opens from its entry.
    RightClick({[&](QMenu& menu) {
                    // The channel entry follows the nine commands at 0 to 8. value() gives null if
                    // the menu is shorter, where an index would be out of range.
                    QAction* channel = menu.actions().value(9);
                    EXPECT_TRUE(channel && channel->menu());
                    if (channel)
                        ClickItem(menu, channel);
                    // The click opened the channel pop-up, so the script has to wait for it; false
                    // would close the menu before the second step.
                    return true;
                },
                [&](QMenu& channels) {
                    videoview_test::SaveShot(channels.grab().toImage(), "VideoViewChannelMenu.png");
                    ClickItem(channels, ActionOf(channels, kCmdChannel2));
                    return false;
                }});
    // Checks the order too, and that clicking the channel entry itself sends no command.
    EXPECT_EQ(m_owner.commands, (std::vector<int>{kCmdStop, kCmdChannel2}));
}

TEST_F(VideoViewWidget, RightClickInFullScreenShowsTheSmallerPopup)
{
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    // Playing gives the "Pause" text and keepAspect false the "stretch" one. Channel mode 0 checks
    // the "1+2" item, while state 8 grays it.
    m_owner.state = {0, false, 8, 4, false};
    SeenPopup seen;
    RightClick({[&](QMenu& menu) {
        seen = See(menu);
        videoview_test::SaveShot(menu.grab().toImage(), "VideoViewFullScreenMenu.png");
        ClickItem(menu, ActionOf(menu, kCmdRatio));
        return false;
    }});
    EXPECT_EQ(seen.titles, (QStringList{"Pause", "Fast Forward", "Slow Motion", "Full screen (stretch)", "Channel"}));
    EXPECT_TRUE(seen.items[kCmdFullChannelBoth].checked);
    EXPECT_FALSE(seen.items[kCmdFullChannelBoth].enabled);
    EXPECT_EQ(m_owner.commands, std::vector<int>{kCmdRatio});
}

TEST_F(VideoViewWidget, NextRightClickShowsTheNewLanguage)
{
    // The view was made in SetUp under English, so the French texts appear only if the menu takes
    // them when it opens.
    SetUiLanguage(1036);
    SeenPopup seen;
    RightClick({[&](QMenu& menu) {
        seen = See(menu);
        return false;
    }});
    EXPECT_EQ(seen.items[kCmdStop].text, "Arrêt");
    EXPECT_EQ(seen.titles.value(9), "Canal");
}

TEST_F(VideoViewWidget, WithoutAnOwnerTheMouseDoesNothing)
{
    m_view->SetOwner(nullptr);
    // The step would count as 1 if a pop-up came; 0 shows that none did.
    EXPECT_EQ(RightClick({[](QMenu&) { return false; }}), 0u) << "no pop-up";
    DoubleClick();
    EXPECT_FALSE(m_view->IsShownFullScreen());
    EXPECT_EQ(m_view->parentWidget(), &m_main);
}

// ---- full screen

TEST_F(VideoViewWidget, DoubleClickGoesFullScreenOnItsScreenAndBack)
{
    QScreen* screen = m_view->screen();
    ASSERT_NE(screen, nullptr);
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    EXPECT_TRUE(m_view->isWindow());
    EXPECT_TRUE(m_view->isFullScreen());
    EXPECT_TRUE(m_view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(m_view->screen(), screen);
    EXPECT_EQ(m_view->geometry(), screen->geometry());
    // Besides IsShownFullScreen, the view's answer to the engine, the class-wide flag and the flag
    // handed to the owner all have to agree, here and again after the way back.
    EXPECT_TRUE(m_view->IsFullScreen()) << "the engine sees full screen";
    EXPECT_TRUE(CColorCStatic::FullScreenOn());
    EXPECT_TRUE(m_owner.fullScreen);

    // Back to its place, also after the main window has moved meanwhile.
    m_main.move(90, 70);
    DoubleClick();
    EXPECT_FALSE(m_view->IsShownFullScreen());
    EXPECT_EQ(m_view->parentWidget(), &m_main);
    EXPECT_FALSE(m_view->isWindow());
    EXPECT_TRUE(m_view->isVisible());
    // Relative to the main window, so its move from (40, 30) to (90, 70) changes nothing here. A
    // view put back by its old screen position would miss this rectangle.
    EXPECT_EQ(m_view->geometry(), kViewRect);
    EXPECT_FALSE(m_view->IsFullScreen());
    EXPECT_FALSE(CColorCStatic::FullScreenOn());
    EXPECT_FALSE(m_owner.fullScreen);
    // One call on the way in and one on the way out.
    EXPECT_EQ(m_owner.flagChanges, 2);
}

TEST_F(VideoViewWidget, EscapeHandsFullScreenBack)
{
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    // In full screen the view has a window of its own, and keys arrive there and not at the main
    // window.
    QTest::keyClick(m_view->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(m_view->IsShownFullScreen());
    EXPECT_EQ(m_view->parentWidget(), &m_main);
    EXPECT_EQ(m_view->geometry(), kViewRect);
    EXPECT_FALSE(m_owner.fullScreen);

    // In the window, Escape is the main window's business.
    QTest::keyClick(m_main.windowHandle(), Qt::Key_Escape);
    // The same key sent to the main window must not switch the view into full screen either.
    EXPECT_FALSE(m_view->IsShownFullScreen());
}

TEST_F(VideoViewWidget, ClosingTheFullScreenWindowHandsItBack)
{
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    // Closes the native window from outside, without going through the view's mouse or key
    // handling.
    m_view->windowHandle()->close();
    EXPECT_FALSE(m_view->IsShownFullScreen());
    EXPECT_EQ(m_view->parentWidget(), &m_main);
    // Closing normally hides a widget, so the view has to be shown again at its old place.
    EXPECT_TRUE(m_view->isVisible());
}

TEST_F(VideoViewWidget, OnlyOneViewGoesFullScreen)
{
    // Destroyed before m_main, and so taken off its list of children in time: m_main does not
    // delete it a second time.
    CColorCStatic second(&m_main);
    second.setGeometry(360, 40, 320, 240);
    // With an owner set, the refusal below can only come from the other view being in full screen,
    // not from the missing owner that also blocks it.
    second.SetOwner(&m_owner);
    second.show();
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    second.ToggleFullScreen();
    EXPECT_FALSE(second.IsShownFullScreen());
    EXPECT_EQ(second.parentWidget(), &m_main);
}

// A full-screen view is a window of its own, but still the main window's:
// it goes with it and is never left behind pointing at a gone owner.
TEST(VideoViewOwnership, AFullScreenViewGoesWithItsWindow)
{
    auto* main = new QWidget;
    main->setGeometry(40, 30, 700, 500);
    RecordingViewOwner owner;
    // Becomes null when the view is destroyed, so the test can ask about it without touching a
    // deleted object.
    QPointer<CColorCStatic> view = new CColorCStatic(main);
    view->setGeometry(20, 40, 320, 240);
    view->SetOwner(&owner);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    view->ToggleFullScreen();
    ASSERT_TRUE(view->IsShownFullScreen());
    EXPECT_TRUE(view->isWindow());
    delete main;
    EXPECT_TRUE(view.isNull()) << "the full-screen view outlived its window";
    // The flag belongs to the class, so it would outlast the view and keep later views from full
    // screen if destruction did not clear it.
    EXPECT_FALSE(CColorCStatic::FullScreenOn());
    // Does nothing when the view went with its window; otherwise it removes the one left over.
    delete view.data();
}

// The suite runs on one offscreen screen: this test runs itself once more in a
// process of its own on two.
void RunOnTwoScreens(const char* testName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath("screens.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The right screen starts at x 800, where the left one ends, and has another size, so
    // full-screen geometry tells the two apart.
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
        {"name": "right", "x": 800, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})");
    // Writes the buffered text out before the child process reads the file.
    config.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tells the child that it is the second run. If it still finds one screen, it fails instead of
    // starting yet another process.
    env.insert("ZRPLAY_TWO_SCREENS", "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"-platform", "offscreen:configfile=" + config.fileName(),
                                                        QString("--gtest_filter=VideoViewWidget.") + testName});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // googletest also exits with 0 when the filter matches no test, so the line reporting this
    // test as passed is looked for as well.
    EXPECT_TRUE(output.contains(QString("[       OK ] VideoViewWidget.") + testName)) << output.toStdString();
}

TEST_F(VideoViewWidget, FullScreenGoesToTheScreenTheWindowIsOn)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("ZRPLAY_TWO_SCREENS")) << "the second screen is missing";
        RunOnTwoScreens("FullScreenGoesToTheScreenTheWindowIsOn");
        // On one screen the result is that of the child process; the rest of the body runs there.
        return;
    }
    QScreen* second = screens[1];
    m_main.hide();
    m_main.setScreen(second);
    // With the configuration above this is (830, 30), well inside the right screen.
    m_main.move(second->geometry().topLeft() + QPoint(30, 30));
    m_main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    // The starting point for what follows: the view has to count as being on its window's screen
    // before full screen can be expected there.
    ASSERT_EQ(m_view->screen(), second);
    DoubleClick();
    ASSERT_TRUE(m_view->IsShownFullScreen());
    EXPECT_EQ(m_view->screen(), second);
    EXPECT_EQ(m_view->geometry(), second->geometry());
    DoubleClick();
    EXPECT_EQ(m_view->screen(), second);
    EXPECT_EQ(m_view->geometry(), kViewRect);
}
