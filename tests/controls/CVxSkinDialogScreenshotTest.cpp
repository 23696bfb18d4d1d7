// A skinned dialog at the main window's size with the controls that sit on
// it: title statics and buttons, a video area, the seek bar, a row of
// transport buttons in their states, the job progress bar and an overlay text.
// The screenshot is for looking at; the checks make sure the parts compose.
#include "controls/CBitmapSlider.h"
#include "controls/COverlayText.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/CVxSkinButton.h"
#include "controls/CVxSkinDialog.h"
#include "controls/SkinBitmaps.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

using namespace controls;
using controls::test::PixelRef;

namespace {

class FaceDialog : public CVxSkinDialog {
public:
    COverlayText gps;

    FaceDialog() : CVxSkinDialog(102)
    {
        OnInitDialog();
        SetCorners(11, 11);
        SetBackground(148);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(12);
        setFont(f);
        gps.SetOwner(this);
        gps.SetColor(RGB(0xC9, 0xCE, 0xD6));
        gps.SetRect(8, 650, 300, 14);
        gps.SetText(QStringLiteral("N 22.532910  E 113.933834   62 km/h"));
        gps.Show(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        CVxSkinDialog::paintEvent(e);
        QPainter p(this);
        p.fillRect(8, 44, 920, 560, Qt::black);  // where the video views go
        gps.Draw(p);
    }
};

CVxSkinButton* Button(QWidget* parent, unsigned id, int x, int y)
{
    auto* b = new CVxSkinButton(parent);
    b->SetSkin(id);
    b->move(x, y);
    return b;
}

}  // namespace

TEST(SkinDialogScreenshot, MainWindowFaceComposes)
{
    FaceDialog dlg;
    dlg.resize(936, 752);

    auto* logo = new CTransStatic(&dlg);
    logo->setGeometry(8, 3, 120, 30);
    logo->SetBitmap(LoadNamedSkinBitmap(QStringLiteral("logo")));
    auto* title = new CTransStatic(&dlg);
    title->setGeometry(140, 10, 300, 18);
    title->SetTextColor(RGB(0xC9, 0xCE, 0xD6));
    title->setFont(dlg.font());
    title->SetWindowText(QStringLiteral("20261221-193000.avi"));
    Button(&dlg, 155, 936 - 64, 9);
    Button(&dlg, 151, 936 - 36, 9);

    auto* seek = new CBitmapSlider(&dlg, 1088);
    seek->SetChannelBitmaps(342, 345, false, 0, 0, 0);
    seek->SetThumbBitmaps(347, 348, true, kKeyFromPixel, 0, 0);
    seek->setGeometry(8, 610, 920, 11);
    seek->SetRange(0, 1000);
    seek->SetPos(380);

    // The control band: open, snapshot, save, toolbox; back, stop, play, next.
    std::vector<CVxSkinButton*> buttons;
    int x = 8;
    for (unsigned id : {162u, 1005u, 154u, 161u}) {
        buttons.push_back(Button(&dlg, id, x, 716));
        x += 47;
    }
    x = 360;
    for (unsigned id : {160u, 149u, 153u, 159u}) {
        buttons.push_back(Button(&dlg, id, x, 716));
        x += 47;
    }
    buttons[6]->SetHighlight(true);  // play shows its hover frame
    buttons[1]->setEnabled(false);   // snapshot away from normal speed

    auto* progress = new CTextProgressCtrl(&dlg);
    progress->setGeometry(616, 722, 200, 12);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(10);
    progress->setFont(small);
    progress->SetBarColor(0x3F1B16);
    progress->SetTextColor(0x000000);
    progress->SetBarTextColor(0xFFFFFF);

    ASSERT_TRUE(test::ShowAndWait(dlg));
    progress->SetPos(50);  // the edge runs through the text
    const QImage shot = dlg.grab().toImage();
    test::SaveShot(shot, QStringLiteral("skin-dialog-face.png"));

    const QImage background = CVxSkinDialog::ComposeBackground(LoadNamedSkinBitmap(QStringLiteral("148")), dlg.size());
    // The logo's see-through corner shows the title band; the buttons their frames.
    EXPECT_EQ(PixelRef(shot, 8, 3), PixelRef(background, 8, 3));
    const QImage stop = LoadSkinBitmap(149);
    EXPECT_EQ(PixelRef(shot, 360 + 47 + 20, 716 + 12), PixelRef(stop, 20, 12));
    const QImage play = LoadSkinBitmap(153);
    EXPECT_EQ(PixelRef(shot, 360 + 94 + 3, 716 + 3), PixelRef(play, 45 + 3, 3)) << "hover frame";
    const QImage snapshot = LoadSkinBitmap(1005);
    EXPECT_EQ(PixelRef(shot, 55 + 3, 716 + 3), PixelRef(snapshot, 135 + 3, 3)) << "disabled frame";
    // The progress bar splits at half its width.
    EXPECT_EQ(PixelRef(shot, 616 + 99, 722), 0x3F1B16u);
    EXPECT_EQ(PixelRef(shot, 616 + 100, 722), 0xFFFFFFu);
}
