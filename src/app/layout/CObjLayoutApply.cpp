// How CObjLayout puts a computed layout onto the widgets: skins, places,
// shown states, colours and tooltips.
#include "app/layout/ButtonTable.h"
#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/layout/ScreenRules.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CVxSkinButton.h"
#include "platform/Trace.h"
#include "strings/UiLanguage.h"

#include <QWidget>

namespace app {

using controls::CVxSkinButton;

// In a file of its own: the grid's and the list's headers cannot meet in one
// translation unit (both define the list notification codes).
void SetWhiteGridLines(QWidget* grid);

void CObjLayout::ApplyButtons(const LayoutResult& r)
{
    for (const PlacedButton& b : r.buttons) {
        QWidget* w = Control(b.id);
        if (!w)
            continue;
        if (auto* skin = dynamic_cast<CVxSkinButton*>(w); skin && m_skins[b.id] != b.bitmap) {
            skin->SetSkin(b.bitmap);
            m_skins[b.id] = b.bitmap;
        }
        if (b.id == kIdMph || b.id == kIdKmh) {
            // The speed units move only when the GPS panel gave them a new place.
            int& last = m_lastSpeedUnitSum[b.id == kIdKmh];
            if (const int sum = b.rect.left + b.rect.top; sum != last) {
                w->setGeometry(b.rect.ToQRect());
                last = sum;
            }
        } else {
            w->setGeometry(b.rect.ToQRect());
        }
        if (b.show)
            w->show();
    }
    if (const PlacedButton* close = r.Button(kIdClose)) {
        const WinRect& c = close->rect;
        ZR_TRACE_AT("ZRPLAYDlgUI Width=%d Height=%d right=%d left=%d top=%d bottom=%d\n", c.Width(), c.Height(),
                    c.right, c.left, c.top, c.bottom);
    }
    if (m_hooks.refreshPlayButton)
        m_hooks.refreshPlayButton();
}

void CObjLayout::ApplySideWindows(const LayoutResult& r, bool full)
{
    if (r.map)
        Move(kIdMapWindow, *r.map);
    // At the largest size the G-sensor window moves only with a full relayout.
    if (r.gsensor && (m_viewSizeIndex != 0 || full))
        Move(kIdGSensorWindow, *r.gsensor);
}

void CObjLayout::ApplyListAndGrid(const LayoutResult& r)
{
    ShowControl(kIdGroupList, r.listShown);
    // Columns first: a list that shrinks under its old columns keeps a
    // needless horizontal scroll bar.
    if (auto* list = dynamic_cast<controls::CColorListCtrl*>(Control(kIdGroupList)))
        list->SetColumnWidths({r.listColumns.begin(), r.listColumns.end()});
    Move(kIdGroupList, r.list);
    ShowControl(kIdGrid, r.gridShown);
    if (!r.gridShown)
        return;
    if (!m_gridLaidOut) {
        m_gridLaidOut = true;
        if (m_hooks.firstGridCalc)
            m_hooks.firstGridCalc();
    }
    Move(kIdGrid, r.grid);
    if (r.grid.Height() != m_lastGridHeight) {
        m_lastGridHeight = r.grid.Height();
        if (m_hooks.gridHeightChanged)
            m_hooks.gridHeightChanged();
    }
}

void CObjLayout::ApplySlider(const LayoutResult& r)
{
    if (auto* slider = dynamic_cast<controls::CBitmapSlider*>(Control(kIdSeekBar));
        slider && r.sliderChannel != m_lastSliderChannel) {
        slider->SetChannelBitmaps(r.sliderChannel, r.sliderActive, false, 0, 0, 0);
        m_lastSliderChannel = r.sliderChannel;
    }
    Move(kIdSeekBar, r.slider);
}

void CObjLayout::ApplyStyles()
{
    const UiSet& ui = m_uiSet;
    if (auto* progress = dynamic_cast<controls::CTextProgressCtrl*>(Control(kIdProgress))) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
        progress->SetBarColor(ui.m_crProgBar);
        progress->SetBkColor(ui.m_crProgBk);
        progress->SetTextColor(ui.m_crProgText);
        progress->SetBarTextColor(ui.m_crProgBarText);
    }
    ShowControl(kIdProgress, false);
    SetWhiteGridLines(Control(kIdGrid));
    if (auto* list = dynamic_cast<controls::CColorListCtrl*>(Control(kIdGroupList))) {
        list->SetTextColor(ui.m_crListText);
        list->SetHeaderTextColor(controls::RGB(255, 255, 255));
        list->SetHeaderBkColor(controls::RGB(128, 128, 128));
        list->SetTextColor1(ui.m_crListText1);
        list->SetBkColor1(ui.m_crListBk1);
        list->SetTextColor2(ui.m_crListText2);
        list->SetBkColor2(ui.m_crListBk2);
    }
    for (int id : {kIdChannel2, kIdChannel1, kIdChannelBoth})
        if (auto* b = dynamic_cast<CVxSkinButton*>(Control(id))) {
            b->SetManualHighlight(true);
            b->SetHighlight(id == kIdChannelBoth);  // both channels show at first
        }
}

void CObjLayout::SetToolTips(bool all)
{
    for (const ToolTipEntry& e : ToolTipTable()) {
        QWidget* w = Control(e.id);
        if (!w || (e.createOnly && !all))
            continue;
        // The display-size and repeat tips name what a press does now.
        unsigned text = e.text;
        if (e.id == kIdDisplaySize)
            text = DisplaySizeTip(m_viewSizeIndex);
        else if (e.id == kIdRepeat)
            text = m_repeatMode == 1 ? kTipOffRepeat : kTipOnRepeat;
        QString tip = text ? QString::fromStdString(LoadUiString(text)) : QString();
        if (e.literal)
            tip = text ? QString::fromUtf8(e.literal).replace(QStringLiteral("%s"), tip) : QString::fromUtf8(e.literal);
        w->setToolTip(tip);
    }
    if (m_hooks.refreshPlayButton)
        m_hooks.refreshPlayButton();
}

}  // namespace app
