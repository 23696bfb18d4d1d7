#pragma once
// Progress bar drawn as two flat colours with a centred text (the percentage,
// or the owner's text) drawn once per side of the bar's edge, so that its
// letters change colour where the edge crosses them.

#include "controls/base/ColorRef.h"

#include <QString>
#include <QWidget>

class QPainter;

namespace controls {

class CTextProgressCtrl : public QWidget {
public:
    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    // Stored as given; nothing is redrawn.
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const
    {
        lower = m_nLower;
        upper = m_nUpper;
    }
    // Stores pos unclamped and repaints at once when the bar's edge moves by a
    // pixel; returns the previous position. An empty range repaints nothing.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void SetBarColor(COLORREF c) { m_crBarClr = c; }
    void SetBkColor(COLORREF c) { m_crBgClr = c; }  // the rest beside the bar
    COLORREF GetBkColor() const { return m_crBgClr; }
    void SetTextColor(COLORREF c) { m_crTextClr = c; }        // over the background
    void SetBarTextColor(COLORREF c) { m_crBarTextClr = c; }  // over the bar
    void SetShowText(bool show)
    {
        m_bShowText = show;
        update();
    }

    // Shows the text instead of the percentage; an empty text brings it back.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }
    // Copies at most size - 1 characters and a terminating zero; returns the
    // number of characters copied (0 when size is 0 or less).
    int GetWindowText(char16_t* buffer, int size) const;

    // The text shown now: the owner's, else "<percent>%".
    QString DisplayText() const;
    // Draws the bar, the rest and the text into the client rectangle.
    void DrawBar(QPainter& dc) const;
    void OnSize() { m_nBarWidth = -1; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override { OnSize(); }

private:
    double Ratio() const;

    int m_nPos = 0;
    int m_nStepSize = 1;
    int m_nUpper = 100;
    int m_nLower = 0;
    QString m_strText;
    bool m_bShowText = true;
    int m_nBarWidth = -1;
    COLORREF m_crBarClr = 0xFF8080;
    COLORREF m_crBgClr = 0xFFFFFF;
    COLORREF m_crTextClr = 0x0000FF;
    COLORREF m_crBarTextClr = 0x0000FF;
};

}  // namespace controls
