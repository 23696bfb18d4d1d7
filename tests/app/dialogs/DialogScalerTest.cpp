// The dialog scaler's arithmetic, its layout of real dialogs with injected and
// with real font metrics, and the builder that makes the dialogs' controls.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/scaler/DialogUnits.h"
#include "app/dialogs/templates/DialogTemplateWriter.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CVxSkinButton.h"

using namespace app;

namespace {

// The metrics of the worked example: a 52-letter extent of 260 pixels and a
// text height of 13, whatever the font.
FontMeasure ExampleMetrics(const QFont&) { return {260, 13}; }

// A missing control gives a null rectangle, so the comparison fails with a readable message and
// does not crash.
QRect Box(const QWidget& dialog, int32_t id)
{
    const QWidget* w = FindControl(dialog, id);
    return w ? w->geometry() : QRect();
}

// A template of labels only, all with id -1, at (10, 10 + 10 i).
TemplateLayout Labels(int count, bool font)
{
    TemplateLayout t;
    // The font data below is filled in either way; without the bit it must be ignored, and that is
    // what the default-font tests rely on.
    t.style = winstyle::WS_POPUP | (font ? winstyle::DS_SETFONT : 0);
    t.hasFont = font;
    t.font = {9, 700, 1, 1, u"Arial"};
    t.cx = 200;
    t.cy = 100;
    for (int i = 0; i < count; ++i) {
        TemplateItem item;
        item.id = -1;
        item.x = 10;
        item.y = static_cast<int16_t>(10 + 10 * i);
        // Widths grow by 4 units a label (40, 44, 48), so a mix-up between labels with the same id
        // shows in their geometry.
        item.cx = 40 + 4 * i;
        item.cy = 8;
        t.items.push_back(item);
    }
    return t;
}

// The dialog owns the label. The order of these calls matters, because labels sharing an id are
// matched in the order they were added.
QLabel* AddLabel(QWidget& dialog, int32_t id)
{
    auto* label = new QLabel(&dialog);
    SetControlId(label, id);
    return label;
}

}  // namespace

// ---- arithmetic ---------------------------------------------------------------

TEST(DialogUnits, BaseUnitsAndPixelsRoundAsTheLayoutDoes)
{
    // The horizontal unit is the 52-letter extent halved with integer rounding: 260 / 26 = 10,
    // then (10 + 1) / 2 = 5. The vertical unit is the text height unchanged. An extent below 26
    // pixels ends at 0.
    EXPECT_EQ(BaseUnitsOf(260, 13).u, 5);
    EXPECT_EQ(BaseUnitsOf(260, 13).v, 13);
    EXPECT_EQ(BaseUnitsOf(311, 14).u, 6);  // (311 / 26 + 1) / 2 = (11 + 1) / 2
    EXPECT_EQ(BaseUnitsOf(25, 9).u, 0);
    const DialogBaseUnits example{5, 13};
    // A horizontal unit is a quarter of u and a vertical one an eighth of v: 251 * 5 / 4 = 313.75
    // and 114 * 13 / 8 = 185.25, each rounded to the nearest pixel.
    EXPECT_EQ(PixelsX(251, example), 314);  // 313.75
    EXPECT_EQ(PixelsY(114, example), 185);  // 185.25
    EXPECT_EQ(PixelsX(1, example), 1);      // 1.25
    EXPECT_EQ(PixelsY(3, example), 5);      // 4.875
    // Each of the four values is rounded separately, and a half goes up: 68.75 gives 69, and the
    // width 162.5 gives 163.
    EXPECT_EQ(PixelsOf(55, 8, 130, 80, example), (PixelBox{69, 13, 163, 130}));
}

TEST(DialogUnits, FontHeightsOfTheDialogAndItsControls)
{
    struct Case {
        int points;
        double dpi;
        int dialog, control;
    } const cases[] = {
        {8, 96, -11, -12}, {9, 96, -12, -13}, {10, 96, -13, -14}, {8, 120, -13, -14}, {8, 144, -16, -17}};
    // Both start from points * dpi / 72. The dialog's height is rounded to the nearest pixel; the
    // controls' adds 1.5 and cuts the fraction. For 8 points at 96 dpi, 10.67 gives 11 and 12.17
    // gives 12. The minus sign marks a character height, as in a Windows font description.
    for (const Case& c : cases) {
        EXPECT_EQ(DialogFontHeight(c.points, c.dpi), c.dialog) << c.points << " pt at " << c.dpi;
        EXPECT_EQ(ControlFontHeight(c.points, c.dpi), c.control) << c.points << " pt at " << c.dpi;
    }
}

TEST(DialogUnits, TemplateFontOrTheDefaultOne)
{
    TemplateLayout t = Labels(0, true);
    t.font.pointSize = -9;
    const DialogFontSpec own = FontOf(t);
    EXPECT_EQ(own.pointSize, 9);  // a negative size counts as positive
    EXPECT_EQ(own.weight, 700);
    EXPECT_TRUE(own.italic);
    EXPECT_EQ(own.face, u"Arial");
    // This template still holds the Arial data but lacks the font bit, so the result has to equal
    // the default and not what the template stores.
    EXPECT_EQ(FontOf(Labels(0, false)), DialogFontSpec{});
    EXPECT_EQ(DialogFontSpec{}.face, u"Microsoft Sans Serif");
    EXPECT_EQ(DialogFontSpec{}.pointSize, 8);
}

// ---- the scaler on real dialogs ----------------------------------------------------

TEST(DialogScaler, SourceDialogAtTheExampleMetricsIs314By185)
{
    QDialog dialog;
    DialogBuilder().Build(dialog, kSourceTemplate);
    // An arbitrary start size, so the size checked below can come only from Apply.
    dialog.resize(10, 10);
    CDialogScaler scaler(ExampleMetrics);
    ASSERT_TRUE(scaler.Apply(DialogResources::Builtin(), &dialog, dialog_id::kSource, 96.0));
    // The template measures 251 by 114 units, the same figures as in the arithmetic test.
    EXPECT_EQ(dialog.size(), QSize(314, 185));
    EXPECT_EQ(scaler.Units().u, 5);
    EXPECT_EQ(scaler.Units().v, 13);
    EXPECT_EQ(scaler.ScaledControls(), 11);
    EXPECT_EQ(scaler.Font().pixelSize(), 11);
    EXPECT_EQ(scaler.ControlFont().pixelSize(), 12);
    // Apply at (191, 92) 50 x 14, the file edit at (55, 51) 160 x 13.
    EXPECT_EQ(Box(dialog, source_id::kApply), QRect(239, 150, 63, 23));
    // Across, 55 and 160 units give 68.75 and 200 pixels; down, 51 and 13 units give 82.875 and
    // 21.125, hence 69, 83, 200 and 21.
    EXPECT_EQ(Box(dialog, source_id::kFileEdit), QRect(69, 83, 200, 21));
    EXPECT_EQ(FindControl(dialog, source_id::kFileEdit)->font().pixelSize(), 12);
    // The drive list keeps the height its font gives it, not its dropped list's.
    const QRect combo = Box(dialog, source_id::kDriveCombo);
    // The item is 130 by 80 units at (55, 8). Position and width follow it, but its 80 units of
    // height would be 130 pixels, so the bound of 40 tells the two heights apart.
    EXPECT_EQ(combo.topLeft(), QPoint(69, 13));
    EXPECT_EQ(combo.width(), 163);
    EXPECT_LT(combo.height(), 40);
}

TEST(DialogScaler, RealFontsGiveTheirOwnSize)
{
    QDialog dialog;
    DialogBuilder().Build(dialog, kSourceTemplate);
    // Without an injected measure the scaler uses the metrics of the installed fonts.
    CDialogScaler scaler;
    ASSERT_TRUE(scaler.Apply(DialogResources::Builtin(), &dialog, dialog_id::kSource, 96.0));
    // "Microsoft Sans Serif" is Liberation Sans here, 11 pixels high.
    EXPECT_EQ(QFontInfo(scaler.Font()).family(), QStringLiteral("Liberation Sans"));
    const QFontMetrics metrics(scaler.Font());
    // Measures the scaler's own font again with the same letters, so the expected size follows the
    // font at hand; the ranges below only keep the units plausible.
    const DialogBaseUnits units =
        BaseUnitsOf(metrics.horizontalAdvance(QString::fromLatin1(kBaseUnitLetters)), metrics.height());
    EXPECT_EQ(scaler.Units().u, units.u);
    EXPECT_EQ(scaler.Units().v, units.v);
    EXPECT_GE(units.u, 4);
    EXPECT_LE(units.u, 7);
    EXPECT_GE(units.v, 11);
    EXPECT_LE(units.v, 16);
    EXPECT_EQ(dialog.size(), QSize(PixelsX(251, units), PixelsY(114, units)));
    // A higher dpi gives a larger font and a larger dialog.
    QDialog large;
    DialogBuilder().Build(large, kSourceTemplate);
    CDialogScaler wide;
    ASSERT_TRUE(wide.Apply(DialogResources::Builtin(), &large, dialog_id::kSource, 144.0));
    // 8 * 144 / 72 = 16 pixels, against 11 at 96 dpi.
    EXPECT_EQ(wide.Font().pixelSize(), 16);
    EXPECT_GT(large.width(), dialog.width());
    EXPECT_GT(large.height(), dialog.height());
}

TEST(DialogScaler, TemplateWithoutTheFontBitTakesEightPointMicrosoftSansSerif)
{
    DialogResources module;
    // Resource number 500 exists only in this test's own set, so the dialogs' built-in templates
    // stay out of it.
    module.Put(500, WriteDialogTemplate(Labels(1, false)));
    QDialog dialog;
    AddLabel(dialog, -1);
    CDialogScaler scaler(ExampleMetrics);
    ASSERT_TRUE(scaler.Apply(module, &dialog, 500, 96.0));
    EXPECT_EQ(scaler.Font().family(), QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(scaler.Font().pixelSize(), 11);
    EXPECT_EQ(scaler.Font().weight(), QFont::Normal);
    EXPECT_FALSE(scaler.Font().italic());
    // 200 * 5 / 4 = 250 and 100 * 13 / 8 = 162.5, rounded up to 163. The injected metrics ignore
    // the font, so the dialog's size does not depend on which one was chosen.
    EXPECT_EQ(dialog.size(), QSize(250, 163));
    // With the bit, the template's own: 9-point bold italic Arial.
    module.Put(501, WriteDialogTemplate(Labels(1, true)));
    // The same scaler goes on to a second template, so nothing of the default font may linger.
    ASSERT_TRUE(scaler.Apply(module, &dialog, 501, 96.0));
    EXPECT_EQ(scaler.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(scaler.Font().pixelSize(), 12);
    // 9 points at 96 dpi are exactly 12 pixels for the dialog; with 1.5 added and the fraction cut
    // the controls get 13.
    EXPECT_EQ(scaler.ControlFont().pixelSize(), 13);
    EXPECT_EQ(scaler.Font().weight(), QFont::Bold);
    EXPECT_TRUE(scaler.Font().italic());
}

TEST(DialogScaler, LabelsWithIdMinusOneAreMatchedInOrder)
{
    DialogResources module;
    module.Put(500, WriteDialogTemplate(Labels(3, false)));
    QDialog dialog;
    QLabel* first = AddLabel(dialog, -1);
    AddLabel(dialog, 1200);  // a control the template does not name is passed over
    QLabel* second = AddLabel(dialog, -1);
    QLabel* third = AddLabel(dialog, -1);
    CDialogScaler scaler(ExampleMetrics);
    ASSERT_TRUE(scaler.Apply(module, &dialog, 500, 96.0));
    // Three, not four: the control with id 1200 has no item in the template.
    EXPECT_EQ(scaler.ScaledControls(), 3);
    EXPECT_EQ(first->geometry(), QRect(13, 16, 50, 13));
    // Item 1 lies at (10, 20) with 44 by 8 units: 12.5, 32.5, 55 and 13 pixels, where both halves
    // round up. Taking the third label for this one would show as a width of 60.
    EXPECT_EQ(second->geometry(), QRect(13, 33, 55, 13));
    EXPECT_EQ(third->geometry(), QRect(13, 49, 60, 13));
}

TEST(DialogScaler, FirstItemWithoutAWindowEndsTheWalk)
{
    DialogResources module;
    module.Put(500, WriteDialogTemplate(Labels(3, false)));
    QDialog dialog;
    QLabel* only = AddLabel(dialog, -1);
    // The template asks for three labels with id -1, but the dialog has one. The second item finds
    // no match, and the walk stops there.
    QLabel* stray = AddLabel(dialog, 7);
    stray->setGeometry(1, 2, 3, 4);
    CDialogScaler scaler(ExampleMetrics);
    // Ending early still counts as success; ScaledControls tells how far it got.
    ASSERT_TRUE(scaler.Apply(module, &dialog, 500, 96.0));
    EXPECT_EQ(scaler.ScaledControls(), 1);
    EXPECT_EQ(only->geometry(), QRect(13, 16, 50, 13));
    EXPECT_EQ(stray->geometry(), QRect(1, 2, 3, 4));
}

TEST(DialogScaler, RestoreGivesTheDialogItsOldFontAndLeavesTheControlsTheirs)
{
    DialogResources module;
    module.Put(500, WriteDialogTemplate(Labels(1, true)));
    QDialog dialog;
    QFont own(QStringLiteral("Liberation Serif"));
    own.setPixelSize(20);
    dialog.setFont(own);
    QLabel* label = AddLabel(dialog, -1);
    {
        // The inner scope ends the scaler while the dialog lives on, so its destructor does the
        // restoring. The scaler must not outlive the window it was applied to.
        CDialogScaler scaler(ExampleMetrics);
        ASSERT_TRUE(scaler.Apply(module, &dialog, 500, 96.0));
        EXPECT_EQ(dialog.font().pixelSize(), 12);
        // Applying again restores first, so the old font is still the dialog's own.
        ASSERT_TRUE(scaler.Apply(module, &dialog, 500, 120.0));
        // 9 * 120 / 72 = 15 pixels.
        EXPECT_EQ(dialog.font().pixelSize(), 15);
    }  // the scaler goes as a dialog's set-up ends
    // If the second Apply had saved the font it found without restoring first, the 12-pixel Arial
    // would come back here.
    EXPECT_EQ(dialog.font(), own);
    // The labels' font is set on each label itself and is not taken back, so text and geometry
    // still fit each other after the restore.
    EXPECT_EQ(label->font().pixelSize(), 16);  // -(int)(12.5 + 1.5)

    // A docked window that took its font from its parent takes it from there again.
    QWidget parent;
    QFont parentFont(QStringLiteral("Liberation Mono"));
    parentFont.setPixelSize(17);
    parent.setFont(parentFont);
    auto* child = new QWidget(&parent);
    AddLabel(*child, -1);
    CDialogScaler scaler(ExampleMetrics);
    ASSERT_TRUE(scaler.Apply(module, child, 500, 96.0));
    scaler.Restore();
    scaler.Restore();  // nothing applied: nothing happens
    EXPECT_EQ(child->font().pixelSize(), 17);
    // Having the right size after Restore is not enough. A copied 17-pixel font set on the child
    // would pass the check above but cut it off from its parent; the change to 19 shows that it
    // inherits again.
    parentFont.setPixelSize(19);
    parent.setFont(parentFont);
    EXPECT_EQ(child->font().pixelSize(), 19);
}

TEST(DialogScaler, MissingOrDamagedTemplateChangesNothing)
{
    DialogResources module;
    std::vector<uint8_t> bytes = WriteDialogTemplate(Labels(1, true));
    // Cutting the last 3 bytes leaves the header whole but the item list short, so the template
    // has to be read to its end before anything is applied.
    bytes.resize(bytes.size() - 3);
    module.Put(500, bytes);
    QDialog dialog;
    dialog.resize(77, 66);
    CDialogScaler scaler(ExampleMetrics);
    EXPECT_FALSE(scaler.Apply(module, &dialog, 500, 96.0));
    // Number 501 was never put in, so this is the missing template, and the next call is the
    // missing window.
    EXPECT_FALSE(scaler.Apply(module, &dialog, 501, 96.0));
    EXPECT_FALSE(scaler.Apply(module, nullptr, 500, 96.0));
    // The size stands for the whole dialog: a failed Apply must stop before its first change.
    EXPECT_EQ(dialog.size(), QSize(77, 66));
}

// ---- the builder ------------------------------------------------------------------

TEST(DialogBuilder, EveryControlOfEveryDialogIsFoundByItsId)
{
    for (const DialogTemplate* t : AllDialogTemplates()) {
        QDialog dialog;
        const std::vector<QWidget*> made = DialogBuilder().Build(dialog, *t);
        ASSERT_EQ(made.size(), t->items.size()) << t->id;
        // The children have to come back in template order, because the scaler pairs controls that
        // share an id by that order.
        EXPECT_EQ(ControlChildren(dialog), made) << t->id;
        for (size_t i = 0; i < made.size(); ++i) {
            const DialogItem& item = t->items[i];
            EXPECT_EQ(ControlId(made[i]), item.id) << t->id;
            // Labels with the static id share it, so a search by that id cannot tell which one is
            // meant.
            if (item.id != kStaticId) {
                EXPECT_EQ(FindControl(dialog, item.id), made[i]) << t->id << " control " << item.id;
            }
            // isHidden and not isVisible: the dialog is never shown, so isVisible would be false
            // for all of its controls.
            EXPECT_EQ(made[i]->isHidden(), (item.flags & kHidden) != 0) << t->id << " control " << item.id;
        }
        // Built at 96 dpi with the template's own font, then scaled: nothing moves.
        std::vector<QRect> built;
        // Taken before the scaler runs. Builder and scaler each turn units into pixels, and the
        // two must agree, or a dialog would jump when it is first scaled.
        for (QWidget* w : made)
            built.push_back(w->geometry());
        const QSize size = dialog.size();
        CDialogScaler scaler;
        ASSERT_TRUE(scaler.Apply(DialogResources::Builtin(), &dialog, t->id, 96.0)) << t->id;
        EXPECT_EQ(dialog.size(), size) << t->id;
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->geometry(), built[i]) << t->id << " control " << t->items[i].id;
    }
}

TEST(DialogBuilder, NamedControlsGetTheirOwnWidgets)
{
    QDialog source, backup, toolbox, main;
    DialogBuilder().Build(source, kSourceTemplate);
    DialogBuilder().Build(backup, kBackupTemplate);
    DialogBuilder().Build(toolbox, kToolboxTemplate);
    DialogBuilder().Build(main, kMainTemplate);
    auto* password = FindControl<QLineEdit>(source, source_id::kPassword);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_NE(FindControl<QComboBox>(source, source_id::kDriveCombo), nullptr);
    EXPECT_TRUE(FindControl<QPushButton>(source, source_id::kApply)->isDefault());
    EXPECT_NE(FindControl<controls::CColorListCtrl>(backup, backup_id::kClipList), nullptr);
    EXPECT_NE(FindControl<controls::CTextProgressCtrl>(toolbox, toolbox_id::kProgress), nullptr);
    EXPECT_NE(FindControl<controls::CVxSkinButton>(main, kIdPlay), nullptr);
    EXPECT_NE(FindControl<controls::CBitmapSlider>(main, kIdSeekBar), nullptr);
    EXPECT_NE(FindControl<controls::CColorListCtrl>(main, kIdGroupList), nullptr);
    auto* grid = FindControl<QAbstractScrollArea>(main, kIdGrid);
    ASSERT_NE(grid, nullptr);
    // A CColorListCtrl is a scroll area too and would pass the lookup above, so the cast is needed
    // to show that the grid is not one.
    EXPECT_EQ(dynamic_cast<controls::CColorListCtrl*>(grid), nullptr);
    EXPECT_EQ(source.windowTitle(), QStringLiteral("Select Disk"));
}

TEST(DialogBuilder, RadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    // Two groups of two under one parent: 10 and 20 each start a group, and 11 and 21 belong to
    // the one before them.
    const DialogItem items[] = {
        {ControlKind::kRadioButton, 10, 0, 0, 20, 10, "a", kGroupStart},
        {ControlKind::kRadioButton, 11, 0, 10, 20, 10, "b"},
        {ControlKind::kRadioButton, 20, 0, 20, 20, 10, "c", kGroupStart},
        {ControlKind::kRadioButton, 21, 0, 30, 20, 10, "d"},
    };
    const DialogTemplate t{900, "", 0, 0, 0, 0, 100, 50, {8, 400, 0, 1, "MS Shell Dlg"}, items};
    QDialog dialog;
    DialogBuilder().Build(dialog, t);
    auto radio = [&](int id) { return FindControl<QRadioButton>(dialog, id); };
    radio(10)->click();
    radio(21)->click();
    // Clicking 11 has to release 10 and leave 21 alone. Qt makes radio buttons with the same
    // parent exclusive by default, so without separate groups 21 would go off as well.
    radio(11)->click();
    EXPECT_FALSE(radio(10)->isChecked());
    EXPECT_TRUE(radio(11)->isChecked());
    EXPECT_FALSE(radio(20)->isChecked());
    EXPECT_TRUE(radio(21)->isChecked());
}

TEST(DialogBuilder, OverrideMakesTheCallersWidget)
{
    QDialog dialog;
    QWidget* mine = nullptr;
    DialogBuilder builder;
    // Registered before Build, since the factory runs while the controls are being made. It gives
    // the widget its parent but no id, so the id checked below must come from the builder.
    builder.Override(kIdView1, [&](QWidget* parent, const DialogItem&) { return mine = new QLabel(parent); });
    builder.Build(dialog, kMainTemplate);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(FindControl(dialog, kIdView1), mine);
    EXPECT_EQ(ControlId(mine), kIdView1);
}
