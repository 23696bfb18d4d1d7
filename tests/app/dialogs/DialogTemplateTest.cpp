// The program's dialog tables, their serialized form and its reader.
#include <gtest/gtest.h>

#include <set>

#include "app/dialogs/templates/ControlClasses.h"
#include "app/dialogs/templates/DialogTemplateReader.h"
#include "app/dialogs/templates/DialogTemplateWriter.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

using namespace app;

namespace {

// The writer takes a TemplateLayout, not the table struct, so the byte tests run through LayoutOf
// and WriteDialogTemplate together.
std::vector<uint8_t> Bytes(const DialogTemplate& t) { return WriteDialogTemplate(LayoutOf(t)); }

}  // namespace

// ---- the tables --------------------------------------------------------------

TEST(DialogTemplates, EveryDialogOfTheProgramIsThereOnceWithItsControlsInsideIt)
{
    std::set<uint32_t> ids;
    for (const DialogTemplate* t : AllDialogTemplates()) {
        // insert() gives second == false for an id already in the set, so a repeated dialog fails
        // here instead of being swallowed by the set.
        EXPECT_TRUE(ids.insert(t->id).second) << t->id;
        // Compared by address: the lookup must hand back the very table from the list, not an
        // equal copy.
        EXPECT_EQ(FindDialogTemplate(t->id), t);
        std::set<int32_t> controls;
        for (const DialogItem& item : t->items) {
            // Items with kStaticId may repeat within a dialog; the other ids must be unique there,
            // or a lookup by id could meet the wrong control.
            if (item.id != kStaticId) {
                EXPECT_TRUE(controls.insert(item.id).second) << t->id << " control " << item.id;
            }
            EXPECT_GE(item.x, 0) << item.id;
            EXPECT_GE(item.y, 0) << item.id;
            EXPECT_LE(item.x + item.cx, t->cx) << t->id << " control " << item.id;
            if (item.kind != ControlKind::kDropList) {  // the dropped list may reach past the dialog
                EXPECT_LE(item.y + item.cy, t->cy) << t->id << " control " << item.id;
            }
        }
    }
    // Comparing whole sets catches an extra dialog as well as a missing one, and the order of the
    // list does not matter. A new dialog must be added here.
    EXPECT_EQ(ids, (std::set<uint32_t>{100, 102, 165, 183, 186, 207, 210}));
    EXPECT_EQ(FindDialogTemplate(999), nullptr);
}

TEST(DialogTemplates, SourceDialogIsTheSelectDiskTemplate)
{
    const DialogTemplate& t = kSourceTemplate;
    EXPECT_EQ(t.cx, 251);
    EXPECT_EQ(t.cy, 114);
    EXPECT_STREQ(t.font.face, "Microsoft Sans Serif");
    EXPECT_EQ(t.font.pointSize, 8);
    // The order of items in a template is also the tab order of the dialog, so a moved item is a
    // change in behaviour. The size is asserted first because the loop and the checks after it
    // index into t.items.
    const std::vector<int32_t> order{1038, 1049, 1005, 1025, -1, 1093, 1000, 1109, 1094, 1036, 1001};
    ASSERT_EQ(t.items.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(t.items[i].id, order[i]) << i;
    EXPECT_EQ(t.items[2].kind, ControlKind::kDefPushButton);
    EXPECT_EQ(t.items[3].kind, ControlKind::kPasswordEdit);
    EXPECT_EQ(t.items[1].kind, ControlKind::kDropList);
}

// Controls the window places in pixels sit there already in the template, to
// within the rounding of dialog units (5 x 13 base units).
TEST(DialogTemplates, PixelPlacedControlsComeBackToTheirPixels)
{
    // x and y are the pixels the window uses, while the items of the tables hold dialog units.
    struct Case {
        const DialogTemplate* t;
        int32_t id;
        int x, y;
    };
    const Case cases[] = {
        {&kToolboxTemplate, toolbox_id::kMapGroup, 10, 160},
        {&kToolboxTemplate, toolbox_id::kTimeZone, 490, 180},
        {&kToolboxTemplate, toolbox_id::kAbout, 540, 210},
        {&kToolboxTemplate, toolbox_id::kFwUpload, 15, 110},
        {&kMainTemplate, kIdView1, 8, 38},
        {&kMainTemplate, kIdGrid, 648, 38},
        {&kMainTemplate, kIdClose, 876, 1},
        {&kMainTemplate, kIdVolumeBar, 560, 727},
    };
    for (const Case& c : cases) {
        const DialogItem* item = nullptr;
        for (const DialogItem& i : c.t->items)
            if (i.id == c.id)
                item = &i;
        ASSERT_NE(item, nullptr) << c.id;
        // A horizontal unit is a quarter of the base width, 5 / 4 = 1.25 pixels, and a vertical
        // one an eighth of the base height, 13 / 8 = 1.625 pixels. Rounding to the nearest unit is
        // off by at most half of that, so 1.0 is enough: y = 160 gives 98.46 units, stored as 98,
        // which comes back as 159.25.
        EXPECT_NEAR(item->x * 5 / 4.0, c.x, 1.0) << c.id;
        EXPECT_NEAR(item->y * 13 / 8.0, c.y, 1.0) << c.id;
    }
}

// ---- serialized form ----------------------------------------------------------

TEST(DialogTemplateBytes, EveryTableReadsBackAsItWasWritten)
{
    for (const DialogTemplate* t : AllDialogTemplates()) {
        const TemplateLayout layout = LayoutOf(*t);
        std::string error;
        const auto back = ReadDialogTemplate(WriteDialogTemplate(layout), &error);
        ASSERT_TRUE(back) << t->id << ": " << error;
        // Equality over the whole layout, so a field that is written but not read back, or the
        // other way round, shows up without a check of its own.
        EXPECT_EQ(*back, layout) << t->id;
        EXPECT_TRUE(back->hasFont);
        EXPECT_EQ(back->items.size(), t->items.size());
    }
}

TEST(DialogTemplateBytes, HeaderAndFirstItemLieWhereTheLayoutPutsThem)
{
    const std::vector<uint8_t> b = Bytes(kSourceTemplate);
    // Fields are little-endian, low byte first. The casts in u32 come before the shift by 16, so
    // that a high half of 0x8000 or more does not overflow a signed int.
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // Help id and extended style fill bytes 4 to 11 and the dialog's x and y bytes 18 to 21, which
    // puts the style at 12 and the size at 22. An absent menu or class still takes one zero word,
    // so the title starts at 30.
    EXPECT_EQ(u16(0), 1);       // version
    EXPECT_EQ(u16(2), 0xFFFF);  // signature
    EXPECT_TRUE(u32(12) & winstyle::DS_SETFONT);
    EXPECT_EQ(u16(16), 11);  // item count
    EXPECT_EQ(u16(22), 251);
    EXPECT_EQ(u16(24), 114);
    EXPECT_EQ(u16(26), 0);  // no menu
    EXPECT_EQ(u16(28), 0);  // no class
    // Title "Select Disk" (11 characters and the terminator), then 8 points, weight 400.
    const size_t font = 30 + 12 * 2;
    EXPECT_EQ(u16(font), 8);
    EXPECT_EQ(u16(font + 2), 400);
    // Point size and weight take two bytes each, italic and character set one each, so the face
    // name starts at 54 + 6 = 60.
    const size_t face = font + 6;
    // Items start on a multiple of four. The face has 20 characters and its terminator, 42 bytes,
    // which sizeof counts in full: 60 + 42 = 102, rounded up to 104.
    const size_t firstItem = (face + sizeof(u"Microsoft Sans Serif") + 3) & ~size_t{3};
    // The low four bits of a button's style hold its type; the mask drops the other style bits.
    EXPECT_EQ(u32(firstItem + 8) & 0xF, winstyle::BS_AUTORADIOBUTTON);
    EXPECT_EQ(u16(firstItem + 12), 10);  // x
    EXPECT_EQ(u32(firstItem + 20), 1038u);
    // 0xFFFF in place of a class name says that an ordinal follows.
    EXPECT_EQ(u16(firstItem + 24), 0xFFFF);
    EXPECT_EQ(u16(firstItem + 26), winstyle::kClassButton);
}

TEST(DialogTemplateBytes, NamedClassesOrdinalsExtraBytesAndNoFontSurviveTheRoundTrip)
{
    TemplateLayout t;
    // Without DS_SETFONT the template carries no font fields, and the reader has to go straight
    // from the title to the items.
    t.style = winstyle::WS_POPUP;  // no DS_SETFONT
    t.cx = 100;
    t.cy = 50;
    t.menu = {true, 259, {}};
    t.windowClass = {false, 0, u"MyDialogClass"};
    t.title = {false, 0, u"Überschrift"};
    TemplateItem a;
    a.id = -1;
    a.windowClass = {false, 0, u"SysListView32"};
    a.title = {true, 133, {}};
    // An odd number of extra bytes leaves the end of this item unaligned, so writer and reader
    // must agree on the padding in front of the next one.
    a.extra = {1, 2, 3};
    TemplateItem b = a;
    // 70000 does not fit in 16 bits; an id cut to a word would come back as 4464. The negative x
    // below checks that positions are read back as signed.
    b.id = 70000;
    b.extra = {};
    b.x = -5;
    t.items = {a, b};
    const auto back = ReadDialogTemplate(WriteDialogTemplate(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    EXPECT_FALSE(back->hasFont);
    EXPECT_EQ(back->items[0].id, -1);
}

TEST(DialogTemplateBytes, DamagedBytesAreRefusedWithWhereTheyFail)
{
    const std::vector<uint8_t> whole = Bytes(kToolboxTemplate);
    // Every cut short of the whole refuses, never reads past what is there.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::string error;
        EXPECT_FALSE(ReadDialogTemplate(std::span(whole.data(), n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    std::vector<uint8_t> wrong = whole;
    wrong[2] = 0;  // signature
    std::string error;
    EXPECT_FALSE(ReadDialogTemplate(wrong, &error));
    EXPECT_NE(error.find("not an extended dialog template"), std::string::npos) << error;
    // More items announced than there are.
    std::vector<uint8_t> more = Bytes(kSourceTemplate);
    // The count is a word at offset 16. The template has 11 items, so only its low byte has to
    // change to announce a twelfth that the data does not hold.
    more[16] = 12;
    EXPECT_FALSE(ReadDialogTemplate(more));
}

TEST(DialogTemplateBytes, ControlKindsTakeTheirClassesAndFlags)
{
    // Both flags at once: kHidden takes WS_VISIBLE away and kDisabled adds WS_DISABLED, while
    // WS_CHILD stays in either case.
    const DialogItem hidden{ControlKind::kTextProgress, 1061, 0, 0, 10, 10, "", kHidden | kDisabled};
    const ControlClass c = ClassOf(hidden);
    EXPECT_STREQ(c.name, "msctls_progress32");
    EXPECT_FALSE(c.style & winstyle::WS_VISIBLE);
    EXPECT_TRUE(c.style & winstyle::WS_DISABLED);
    EXPECT_TRUE(c.style & winstyle::WS_CHILD);
    const DialogItem edit{ControlKind::kPasswordEdit, 1025, 0, 0, 10, 10, ""};
    // Edits are named by a system class ordinal, the progress bar above by its class name. With no
    // flags given the control is visible.
    EXPECT_EQ(ClassOf(edit).ordinal, winstyle::kClassEdit);
    EXPECT_TRUE(ClassOf(edit).style & winstyle::ES_PASSWORD);
    EXPECT_TRUE(ClassOf(edit).style & winstyle::WS_VISIBLE);
}
