#pragma once
// The picture shown while an edition starts. It pulses its opacity, closes by itself after a few
// seconds, on a click or on Escape, and then opens the start screen unless the running pack's
// setup waits for it (the Corvane packs, which show the logo splash modally).
#include <QDialog>
#include <QPixmap>
#include <QRegion>

class QLabel;
class QTimer;

class FormSplash : public QDialog {
    Q_OBJECT
public:
    /// Loads the running edition's splash picture from its resource library.
    explicit FormSplash(QWidget* parent = nullptr);
    /// Shows the given picture instead (a logo when the running pack takes the logo splash).
    FormSplash(const QPixmap& picture, QWidget* parent);

    /// True for the logo splash: the Corvane packs and edition 22.
    static bool IsLogoSplash();
    /// The region of the picture's pixels that differ from its top-left pixel.
    static QRegion RegionFromPicture(const QPixmap& picture);

    int Opacity() const { return m_opacity; }
    bool Falling() const { return m_falling; }

    QLabel* picMainSkin = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

public slots:
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load(const QPixmap& picture);
    void closeSplash();

    int m_opacity = 0;
    bool m_falling = false;
    bool m_closed = false;
};

namespace Module1 {
/// Shows the splash of the running edition: modally (returns when it has closed) or not.
void ShowFormSplash(bool modal);
}
