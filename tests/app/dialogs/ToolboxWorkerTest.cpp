// The toolbox's workers through its controls on zrcam card images: a full
// format, read back by the engine and by FAT tools of other hands, and a speed
// test with its result box; no way of closing the toolbox works while one runs.
#include "ToolboxFixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QRegularExpression>

#include "controls/CTextProgressCtrl.h"
#include "platform/qt/QtNoticeHandler.h"
#include "playback/ZRCtrl.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "storage/Fat16Writer.h"
#include "support/BlankCard.h"
#include "support/TestCard.h"

using namespace toolbox_test;
using namespace app::toolbox_id;
using Icon = platform::NoticeIcon;

namespace {

class ToolboxWorker : public ToolboxTest {
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        m_drive = Root(m_card.Letter());
    }

    // Records of the card as the window lists them.
    int ListCard()
    {
        ZR_CloseCard();
        ZR_SetSourceType(m_player, 2);
        const int opened = ZR_OpenCard(m_drive.c_str(), u"");
        const int entries = opened == 0 ? ZR_LoadFileList(m_player, nullptr) : -1000 + opened;
        ZR_Close(m_player);
        ZR_CloseCard();
        return entries;
    }

    // Tries every way of closing the toolbox; none may end it.
    void TryToClose()
    {
        m_dialog->close();
        if (m_dialog->isEnabled())  // a disabled dialog takes no keys at all
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        m_dialog->reject();
        m_dialog->accept();
        m_dialog->done(QDialog::Rejected);
        QCoreApplication::processEvents();
    }

    testsupport::TestCard m_card;
    std::string m_drive;
};

// The card's FAT16 boot sector counts the whole card, more clusters than its
// FAT holds, so FAT tools are shown the area before the firmware slots alone.
std::string Fat16View(const std::string& image, const fs::path& dir)
{
    const std::string view = (dir / "fat16.img").string();
    std::string out;
    EXPECT_TRUE(testsupport::Succeeds("cp --sparse=always '" + image + "' '" + view + "' && truncate -s " +
                                          std::to_string(zrfs::kFirmwareSlot1) + " '" + view + "'",
                                      out))
        << out;
    const uint32_t sectors = zrfs::kFirmwareSlot1 / 512;
    std::FILE* f = std::fopen(view.c_str(), "r+b");
    EXPECT_TRUE(f && std::fseek(f, 32, SEEK_SET) == 0 && std::fwrite(&sectors, 4, 1, f) == 1);
    if (f)
        std::fclose(f);
    return view;
}

}  // namespace

TEST_F(ToolboxWorker, FullFormatEmptiesTheCardCopiesTheProgramAndEndsTheProgram)
{
    zrcam::RecordingPlan plan;
    plan.width = 320;
    plan.height = 240;
    plan.seconds = 1;
    plan.fps = 5;
    const auto layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), 1), layout), 0);
    ASSERT_EQ(ListCard(), 1);

    // The running program is what the format copies, when it fits the FAT16 area.
    std::error_code ec;
    std::string program = fs::read_symlink("/proc/self/exe", ec).string();
    const auto area = zrfs::BuildFat16Area(zrfs::kFirmwareSlot1 / 512);
    if (int64_t(fs::file_size(program, ec)) > ReadFat16Shape(area.data(), zrfs::kFirmwareSlot1)->Capacity()) {
        program = testsupport::WriteProgramFile(m_dir.string(), "zrplay", 300000);
        m_ctrl->DiskSystem().SetProgramPath(program);
    }

    CFormatDlg& dialog = OpenToolbox();
    m_notices.Hold();  // the worker waits in its closing message box
    Click(kFormatCard);
    EXPECT_EQ(questions, std::vector<uint32_t>{308});
    ASSERT_TRUE(dialog.Busy());
    EXPECT_TRUE(Control(kProgress).isVisible());
    EXPECT_EQ(Control(kProgress).geometry(), QRect(195, 242, 200, 20));
    for (const int32_t id : {kFormatCard, kFwUpload, kUpload120, kUpload125, kSetPassword, kSpeedTest})
        EXPECT_FALSE(Control(id).isEnabled()) << id;

    // Nothing closes it, and no second card operation starts meanwhile.
    ASSERT_TRUE(m_notices.WaitFor(1));
    QCoreApplication::processEvents();
    const QString shots = QStringLiteral(ZRPLAY_SHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog.grab().save(shots + "/toolbox-format.png"));
    TryToClose();
    dialog.OnSpeedTest();
    dialog.OnFwUpload(120);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Busy());
    EXPECT_EQ(m_host->programCloses, 0);
    m_notices.Release();
    ASSERT_TRUE(WaitUntilIdle());

    ASSERT_EQ(m_notices.Notices().size(), 1u);
    EXPECT_EQ(m_notices.Notices()[0].text, "Format finished and this program will close.");
    EXPECT_EQ(m_notices.Notices()[0].icon, Icon::kInformation);
    EXPECT_EQ(Control<controls::CTextProgressCtrl>(kProgress).GetPos(), 100);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.CardChanged());
    EXPECT_EQ(m_host->programCloses, 1);
    EXPECT_EQ(ListCard(), 0);

    const std::string view = Fat16View(m_card.ImagePath(), m_dir);
    std::string listing, out;
    ASSERT_TRUE(testsupport::Succeeds("mdir -i '" + view + "' ::", listing)) << listing;
    EXPECT_NE(listing.find("ZRFSFATDISK"), std::string::npos) << listing;
    const std::string name = fs::path(program).filename().string();
    EXPECT_NE(QString::fromStdString(listing).indexOf(QString::fromStdString(name), 0, Qt::CaseInsensitive), -1)
        << listing;
    const std::string copy = (m_dir / "copy").string();
    EXPECT_TRUE(testsupport::Succeeds("mcopy -i '" + view + "' ::" + name + " '" + copy + "'", out)) << out;
    EXPECT_TRUE(testsupport::Succeeds("cmp '" + copy + "' '" + program + "'", out)) << out;
    EXPECT_TRUE(testsupport::Succeeds("fsck.fat -n '" + view + "'", out)) << out;
}

TEST_F(ToolboxWorker, FormatNeedsAYes)
{
    const std::vector<uint8_t> before = m_card.Bytes(0, 4096);
    answerYes = false;
    CFormatDlg& dialog = OpenToolbox();
    Click(kFormatCard);
    EXPECT_EQ(questions, std::vector<uint32_t>{308});
    EXPECT_FALSE(dialog.Busy());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_card.Bytes(0, 4096), before);
    EXPECT_EQ(m_host->programCloses, 0);
}

TEST_F(ToolboxWorker, SpeedTestShowsItsResultAndReturnsTheDialogToIdle)
{
    const std::vector<uint8_t> before = m_card.Bytes(int64_t(m_card.Volume().sectors) * 0, 512);
    CFormatDlg& dialog = OpenToolbox();
    m_notices.Hold();
    Click(kSpeedTest);
    ASSERT_TRUE(dialog.Busy());
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_EQ(Control(kProgress).geometry(), QRect(135, 244, 200, 20));
    ASSERT_TRUE(m_notices.WaitFor(1));
    TryToClose();
    EXPECT_TRUE(dialog.isVisible());
    m_notices.Release();
    ASSERT_TRUE(WaitUntilIdle());

    const std::vector<Notice> notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].icon, Icon::kInformation);
    const QString text = QString::fromStdString(notices[0].text);
    EXPECT_TRUE(QRegularExpression("^Read speed :\\d+ kB/sec  Write speed :\\d+ kB/sec$").match(text).hasMatch())
        << notices[0].text;
    EXPECT_EQ(Control<controls::CTextProgressCtrl>(kProgress).GetPos(), 100);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_FALSE(Control(kProgress).isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ListCard(), 0);  // still the camera's card
    EXPECT_EQ(m_card.Bytes(0, 512), before);

    // Idle again: it closes.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

// As in the program: the modal toolbox, the program's own message boxes. The
// worker's result box shows on the interface thread while the worker waits.
TEST_F(ToolboxWorker, WorkerBoxesShowOnTheInterfaceThreadOfTheModalToolbox)
{
    platform::QtNoticeHandler handler;
    std::vector<std::pair<QString, bool>> seen;  // text, shown on the interface thread
    bool started = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen.emplace_back(box->text(), QThread::currentThread() == qApp->thread());
                box->button(QMessageBox::Ok)->click();
            }
        }
        if (!m_dialog->isVisible())
            return;
        if (!started) {
            started = true;
            Click(kSpeedTest);
        } else if (!m_dialog->Busy() && !seen.empty()) {
            m_dialog->close();
        }
    });
    user.start(20);
    m_dialog = std::make_unique<CFormatDlg>(*m_host, Services());
    EXPECT_EQ(m_dialog->DoModal(), QDialog::Accepted);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].first.startsWith("Read speed :")) << seen[0].first.toStdString();
    EXPECT_TRUE(seen[0].second);
    EXPECT_TRUE(m_notices.Notices().empty());
}
