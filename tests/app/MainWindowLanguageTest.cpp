// The main window relabelled by the toolbox's language choice: the real
// toolbox run from the TOOLBOX button over the main window on a camera card,
// the list, the timeline, the GPS panel's caption and the tooltips read
// before and after. The card's headers come before Qt's, whose "slots"
// keyword would hit a member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/PrivateStateHome.h"
#include "support/TestCard.h"

#include "app/dialogs/CFormatDlg.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/layout/ControlIds.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/main/GpsPanel.h"
#include "controls/CVxSkinButton.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/qt/QtOsdCanvas.h"
#include "strings/UiLanguage.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "StandInMap.h"
#include "VideoViewSupport.h"
#include "support/AppTestSupport.h"
#include "support/MainWindowOnScreen.h"

using namespace app;

namespace {

constexpr uint16_t kGerman = 1031;
constexpr uint16_t kEnglish = 1033;

QString Ui(uint32_t id) { return QString::fromStdString(LoadUiString(id)); }

// What of the main window a language change must reach, as it reads now.
struct WindowTexts {
    QString startTimeColumn;
    QString lockedRow;
    QString gridTimeHeading;
    QString speedCaption;
    QString toolboxTip;
    bool operator==(const WindowTexts&) const = default;
};

WindowTexts Read(CZRPLAYDlg& d)
{
    auto* list = static_cast<controls::CColorListCtrl*>(d.Control(kIdGroupList));
    auto* grid = static_cast<controls::CGridCtrl*>(d.Control(kIdGrid));
    return {list->headerItem()->text(2), list->GetItemText(0, 0), grid->GetItemText(0, 1),
            d.Gps()->SpeedCaption()->text(), d.Control(kIdToolbox)->toolTip()};
}

// The texts the string tables give in the current language.
WindowTexts Expected() { return {Ui(103), QStringLiteral("001") + Ui(174), Ui(440), Ui(339), Ui(114)}; }

class MainWindowLanguage : public testing::Test {
protected:
    void SetUp() override
    {
        SetUiLanguage(kEnglish);
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        zrcam::CardImageOptions o;
        o.bytes = 3ull << 30;
        o.lockFlags[0] = 0x08;  // the only recording is locked: its row carries a text
        m_card = std::make_unique<testsupport::TestCard>(o);
        ASSERT_TRUE(m_card->Ready()) << m_card->Why();
        zrcam::RecordingPlan plan;
        plan.seconds = 1;
        plan.fps = 5;
        ASSERT_NO_FATAL_FAILURE(apptest::WriteSlot(*m_card, 1, plan));
    }
    void TearDown() override
    {
        apptest::CloseMainWindow(m_dialog);
        SetUiLanguage(kEnglish);
    }

    // The main window whose TOOLBOX button picks `language` in the real toolbox and applies it.
    CZRPLAYDlg& Open()
    {
        MainWindowParts parts = app::test::StandInMapParts(m_map);
        parts.toolbox = [this](CZRPLAYDlg& owner) {
            CFormatDlg toolbox(owner, CFormatDlg::DefaultServices());
            EXPECT_TRUE(toolbox.OnInitDialog());
            toolbox.show();
            auto* combo = FindControl<QComboBox>(toolbox, toolbox_id::kLanguageCombo);
            const int line = combo->findText(QString::fromUtf8(m_languageName));
            EXPECT_GE(line, 0) << m_languageName;
            combo->setCurrentIndex(line);
            QTest::mouseClick(FindControl<QPushButton>(toolbox, toolbox_id::kLanguageApply), Qt::LeftButton);
            m_toolboxTitle = toolbox.windowTitle();
            return false;  // the card stays as it was
        };
        m_dialog = apptest::ShowMainWindow(std::move(parts));
        return *m_dialog;
    }

    void ChooseInToolbox(CZRPLAYDlg& d, const char* languageName)
    {
        m_languageName = languageName;
        QTest::mouseClick(d.Button(kIdToolbox), Qt::LeftButton);
    }

    std::unique_ptr<testsupport::TestCard> m_card;
    app::test::MapStandIn m_map;
    std::unique_ptr<CZRPLAYDlg> m_dialog;
    const char* m_languageName = "";
    QString m_toolboxTitle;
};

TEST_F(MainWindowLanguage, TheToolboxsLanguageRelabelsTheWindowAndBack)
{
    CZRPLAYDlg& d = Open();
    ASSERT_EQ(d.LastClipIndex(), 0) << "the card's recording is listed";
    const WindowTexts english = Read(d);
    EXPECT_EQ(english, Expected());
    EXPECT_EQ(english.startTimeColumn, QStringLiteral("StartTime"));

    ChooseInToolbox(d, "Deutsch(Deutschland)");
    ASSERT_EQ(GetUiLanguage(), kGerman);
    EXPECT_EQ(m_toolboxTitle, QStringLiteral("Werkzeuge")) << "the toolbox relabels itself too";
    const WindowTexts german = Read(d);
    EXPECT_EQ(german, Expected());
    EXPECT_NE(german.startTimeColumn, english.startTimeColumn);
    EXPECT_NE(german.lockedRow, english.lockedRow);
    EXPECT_NE(german.speedCaption, english.speedCaption);
    EXPECT_NE(german.toolboxTip, english.toolboxTip);
    EXPECT_EQ(d.LastClipIndex(), 0) << "the list is filled again, not lost";
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowGerman.png");

    ChooseInToolbox(d, "English");
    EXPECT_EQ(Read(d), english);
}

}  // namespace
