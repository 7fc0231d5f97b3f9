#pragma once
// The catalogue of the maker's other products: 33 option-style picture buttons in a grid select a
// product, whose picture ("List" and a two-digit number) comes into the large box through a screen
// transition; a 34th button closes the window. The grid and the picture table are data.
#include <QDialog>
#include <QMap>
#include <QPoint>
#include <functional>

#include "shell/PictureBox.h"

class Button;
class QLabel;

namespace Shell {

/// The picture number NN of product button `index` (0 to 32); 0 for any other index.
int productPicture(int index);
/// Where product button `index` (0 to 32) sits: five columns from 412, 37 apart; rows from 107, 56
/// apart.
QPoint productButtonPlace(int index);
/// The transition effect: 10 when the picture is the one shown last, else 1 + the integer part of
/// 28 x random (random in [0, 1)).
int productEffect(int picture, int lastPicture, double random);
/// The random number the effect is drawn from; tests fix it. An empty function brings back the
/// clock-seeded generator.
void setProductRandom(std::function<double()> random);
/// The next random number in [0, 1).
double productRandom();

} // namespace Shell

class FormProducts : public QDialog {
    Q_OBJECT
public:
    explicit FormProducts(QWidget* parent = nullptr);
    ~FormProducts() override;

    static constexpr int ExitButton = 33;
    static constexpr int StepDelayMs = 20;

    // --- controls ---
    QMap<int, Button*> MyButtons;
    Shell::PictureBox* PictureShowProduct = nullptr;
    QLabel* PictureTemp = nullptr; ///< hidden: the next picture of the transition

    // --- event handlers ---
    void Form_Load();
    void Form_Activate();
    void Form_Paint();
    void MyButtons_Click(int Index);
    void SetPicturesToControlsCorvane();

    int selectedIndex() const { return m_selected; }
    int lastPicture() const { return m_lastPicture; }
    /// The effect of the last transition (0 before the first).
    int lastEffect() const { return m_lastEffect; }
    /// Steps shown by the last transition (each repaints PictureShowProduct).
    int lastSteps() const { return m_lastSteps; }
    bool unloaded() const { return m_unloaded; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int r) override;

private:
    Button* createButton(int index);
    QPixmap listPicture(int nn);
    void unload();

    int m_selected = -1;
    int m_lastPicture = 0;
    int m_lastEffect = 0;
    int m_lastSteps = 0;
    bool m_unloaded = false;
};

namespace Shell {
/// The start-screen action "products": the products window, modal over the owner.
void ShowFormProducts(QWidget* owner);
} // namespace Shell
