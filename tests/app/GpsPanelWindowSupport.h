#pragma once
// The main window's face as far as the GPS panel and the map window need it,
// for the panel's and the map control's tests.
#include <QCoreApplication>
#include <QImage>

#include <memory>

#include <gtest/gtest.h>

#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/main/GpsPanel.h"
#include "app/main/GpsTexts.h"
#include "controls/CVxSkinButton.h"
#include "controls/CVxSkinDialog.h"

namespace zrtest {

using app::GpsPanel;

// The main window's face with what the panel needs of it: the skin, the
// layout record and the two speed-unit buttons.
struct PanelWindow {

    controls::CVxSkinDialog dialog{102};
    app::CObjLayout layout;
    controls::CVxSkinButton* mph = new controls::CVxSkinButton(&dialog);
    controls::CVxSkinButton* kmh = new controls::CVxSkinButton(&dialog);
    std::unique_ptr<GpsPanel> panel;

    // `showPanel`: as at set-up with ShowInfo set and no map; else the panel stays hidden.
    explicit PanelWindow(bool showPanel = true)
    {
        dialog.OnInitDialog();
        dialog.SetCorners(11, 11);
        dialog.SetBackground(148);
        mph->SetSkin(202);
        kmh->SetSkin(203);
        mph->hide();
        kmh->hide();
        layout.SetScreen(QRect(0, 0, 1920, 1080));
        layout.Create(&dialog, {{app::kIdMph, mph}, {app::kIdKmh, kmh}});
        panel = std::make_unique<GpsPanel>(dialog, layout);
        panel->CreateGpsPanel();
        panel->CreateCompass();
        if (showPanel)
            panel->ShowGpsPanel(GpsPanel::kShow);
        dialog.show();
    }
    ~PanelWindow() { panel.reset(); }

    QImage Shot()
    {
        QCoreApplication::processEvents();
        return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void Feed(const platform::OwnerEvent& message)
    {
        const auto entry = app::GpsEntryOf(message);
        ASSERT_TRUE(entry);
        panel->OnGpsData(*entry);
    }
};

}  // namespace zrtest
