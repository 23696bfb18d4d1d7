// The in-place editor: how the first key enters, which keys end the edit,
// and what it hands back.
#include "GridTestSupport.h"

#include "controls/base/VirtualKeys.h"
#include "controls/grid/CInPlaceEdit.h"
#include "controls/grid/GridDefs.h"
#include "support/WidgetTestSupport.h"

#include <QPointer>
#include <QTest>

#include <optional>

using namespace controls;
using namespace controls::test;

namespace {

// Holds copies of the callback's arguments, so a test can still read the item after the editor
// that reported it has been deleted.
struct Report {
    uint32_t id;
    uint32_t code;
    GridItem item;
};

class GridInPlaceEdit : public testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 100);
        parent.setFocusPolicy(Qt::StrongFocus);
        parent.setFont(CrispFont(12));
        ASSERT_TRUE(ShowAndWait(parent));
    }

    // The editor gets id 77 and cell (3, 2), the values a report must carry back. Posted events
    // are run before returning, so the first character has already been handled when a test reads
    // the text.
    CInPlaceEdit* Open(uint32_t firstChar, const QString& text = QStringLiteral("clip 7"),
                       WinRect rect = {40, 10, 120, 30})
    {
        edit = new CInPlaceEdit(&parent, rect, 0, 77, 3, 2, text, firstChar,
                                [this](uint32_t id, uint32_t code, const GridItem& item) {
                                    // The report keeps just the latest call, so this counter is
                                    // what would reveal a second notification for one edit. It is
                                    // not reset between edits.
                                    ++reports;
                                    report = Report{id, code, item};
                                });
        ProcessPosted();  // the first character arrives as a posted key
        return edit;
    }
    bool Closed()
    {
        // An object released with deleteLater() lives on until its DeferredDelete event is
        // handled, so those events are delivered by hand here. The QPointer turns null once the
        // editor is destroyed.
        ProcessPosted();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return edit.isNull();
    }

    QWidget parent;
    QPointer<CInPlaceEdit> edit;
    std::optional<Report> report;
    int reports = 0;
};

TEST_F(GridInPlaceEdit, FirstCharacterRules)
{
    struct Case {
        uint32_t firstChar;
        QString text;  // after the first character went in
        bool allSelected;
    };
    // A click or Return leaves the text alone with the cursor at its end, Tab and Down select it
    // all, Backspace takes off the last character, and a printable key replaces the whole text.
    const Case cases[] = {
        {VK_LBUTTON, QStringLiteral("clip 7"), false}, {VK_RETURN, QStringLiteral("clip 7"), false},
        {VK_BACK, QStringLiteral("clip "), false},     {VK_TAB, QStringLiteral("clip 7"), true},
        {VK_DOWN, QStringLiteral("clip 7"), true},     {'x', QStringLiteral("x"), false},
        {0xE4, QStringLiteral("\u00e4"), false},  // beyond ASCII it is typed just the same
    };
    for (const Case& c : cases) {
        CInPlaceEdit* e = Open(c.firstChar);
        EXPECT_EQ(e->text(), c.text) << c.firstChar;
        EXPECT_EQ(e->hasSelectedText(), c.allSelected) << c.firstChar;
        if (!c.allSelected) {
            EXPECT_EQ(e->cursorPosition(), c.text.size()) << c.firstChar;
        }
        // Open() overwrites the only pointer to the editor, so each case ends its editor and sees
        // it deleted before the next one starts.
        e->EndEdit();
        EXPECT_TRUE(Closed());
    }
}

TEST_F(GridInPlaceEdit, EscapeRestoresTheTextAndStillReports)
{
    // The typed key replaces "clip 7", so the text is "abc" before Escape, yet the report must
    // carry "clip 7" again.
    Open('a');
    QTest::keyClicks(edit, QStringLiteral("bc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(report);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(report->id, 77u);
    EXPECT_EQ(report->code, LVN_ENDLABELEDITW);
    EXPECT_EQ(report->item.row, 3);
    EXPECT_EQ(report->item.col, 2);
    EXPECT_EQ(report->item.mask, uint32_t(GVIF_TEXT | GVIF_PARAM));
    // 27 is the virtual key code of Escape; the item's lParam tells the owner which key ended the
    // edit.
    EXPECT_EQ(report->item.lParam, 27);
    EXPECT_EQ(report->item.strText, QStringLiteral("clip 7"));
    EXPECT_TRUE(Closed());
}

TEST_F(GridInPlaceEdit, TabAndEnterHandTheTextBack)
{
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        // Without this the second pass could be satisfied by the report left over from Tab.
        report.reset();
        Open(VK_LBUTTON);
        QTest::keyClicks(edit, QStringLiteral("9"));
        QTest::keyClick(edit, key);
        ASSERT_TRUE(report) << key;
        EXPECT_EQ(report->item.strText, QStringLiteral("clip 79"));
        EXPECT_EQ(report->item.lParam, key == Qt::Key_Tab ? VK_TAB : VK_RETURN);
        EXPECT_TRUE(parent.hasFocus());
        EXPECT_TRUE(Closed());
    }
}

TEST_F(GridInPlaceEdit, ArrowsEndTypedEditsAtOnceClickedOnesOnlyWithCtrl)
{
    Open('q');
    QTest::keyClick(edit, Qt::Key_Left);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->item.lParam, VK_LEFT);
    EXPECT_TRUE(Closed());

    report.reset();
    Open(VK_LBUTTON);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_FALSE(report);
    // A click puts the cursor behind the six characters of "clip 7", so one step left gives 5.
    EXPECT_EQ(edit->cursorPosition(), 5);  // moved in the text instead
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->item.lParam, VK_DOWN);
    EXPECT_TRUE(Closed());
}

TEST_F(GridInPlaceEdit, LosingTheFocusReportsOnce)
{
    Open(VK_LBUTTON);
    parent.setFocus();
    ProcessPosted();
    EXPECT_EQ(reports, 1);
    // No key ended this edit, so the key code is 0.
    EXPECT_EQ(report->item.lParam, 0);
    EXPECT_TRUE(Closed());
}

TEST_F(GridInPlaceEdit, GrowsWithTheTextUpToTheParentsEdge)
{
    Open(VK_LBUTTON, QString(), {200, 10, 230, 30});
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->GetRect().right, 230);  // still fits
    QTest::keyClicks(edit, QStringLiteral("cdefgh"));
    // The editor asks for the width of its text plus two spaces and is cut off at the parent's
    // width of 300: a wanted width of 60 would end at 260, one of 120 at 300.
    const int wanted = edit->fontMetrics().horizontalAdvance(QStringLiteral("abcdefgh  "));
    EXPECT_EQ(edit->GetRect().right, std::min(200 + wanted, 300));
    // QRect::right() is the last pixel inside, while the right edge of a WinRect lies one beyond
    // it.
    EXPECT_EQ(edit->geometry().right() + 1, edit->GetRect().right);
    QTest::keyClicks(edit, QStringLiteral("ijklmnopqrstuvwxyz"));
    EXPECT_EQ(edit->GetRect().right, 300);
    EXPECT_EQ(edit->GetRect().left, 200);
    edit->EndEdit();
    EXPECT_TRUE(Closed());
}

}  // namespace
