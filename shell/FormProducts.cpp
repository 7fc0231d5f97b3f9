/*
 * Shows a modal window with a grid of picture buttons, where a click brings the matching product
 * picture into a large box through a screen transition. ShowFormProducts loads the window first
 * and enters the modal loop only if loading has not already closed it. Form_Load builds the
 * buttons and plays a click on button 0; later clicks take the same road through MyButtons_Click,
 * which releases the previous button, picks an effect and draws the steps into the box's image.
 * m_unloaded lets the form pictures be released once, whichever way the window closes.
 */
#include "shell/FormProducts.h"
#include "shell/SkinPictures.h"

#include "controls/Button.h"
#include "controls/Transitions.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

namespace Shell {
namespace {

std::function<double()>& randomSource()
{
    static std::function<double()> r;
    return r;
}

} // namespace

double productRandom()
{
    if (randomSource())
        return randomSource()();
    // Seeded from the clock at every pick.
    const auto seed = quint32(QDateTime::currentMSecsSinceEpoch());
    // Each pick makes its own generator, so the number depends on the clock alone: two picks in
    // the same millisecond are equal.
    QRandomGenerator g(seed);
    return g.generateDouble();
}

int productPicture(int index)
{
    static const int table[33] = {1,  1,  4,  2,  1,  19, 10, 7,  8,  18, 18, 18, 12, 12, 14, 3, 11,
                                  11, 11, 10, 17, 6,  13, 20, 5,  16, 16, 16, 16, 15, 9,  9,  9};
    // Several buttons share a picture (9, 10 and 11 all give 18). ExitButton and the unselected -1
    // fall outside the table and give 0, on which clicks and paints draw nothing.
    return index >= 0 && index < 33 ? table[index] : 0;
}

QPoint productButtonPlace(int index)
{
    // Index 7 is column 2, row 1, so it sits at (412 + 74, 107 + 56) = (486, 163).
    return QPoint(412 + 37 * (index % 5), 107 + 56 * (index / 5));
}

int productEffect(int picture, int lastPicture, double random)
{
    if (picture == lastPicture)
        return 10;
    // A random number of 0.5 gives int(14) + 1 = 15. The clamp matters for a number set from
    // outside: 1.0 would give 29 and is held at 28.
    return std::clamp(int(28 * random) + 1, 1, 28);
}

void setProductRandom(std::function<double()> random)
{
    randomSource() = std::move(random);
}

void ShowFormProducts(QWidget* owner)
{
    FormProducts products(owner);
    products.Form_Load();
    if (!products.unloaded())
        products.exec();
}

} // namespace Shell

FormProducts::FormProducts(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormProducts"));
    setModal(true);
    resize(800, 600);
    PictureShowProduct = new Shell::PictureBox(this);
    PictureShowProduct->setObjectName(QStringLiteral("PictureShowProduct"));
    PictureShowProduct->setGeometry(24, 107, 360, 380);
    PictureTemp = new QLabel(this);
    PictureTemp->setObjectName(QStringLiteral("PictureTemp"));
    PictureTemp->hide();
    createButton(0);
}

FormProducts::~FormProducts() = default;

Button* FormProducts::createButton(int index)
{
    // An existing button is handed back as it is, so asking twice for an index never connects its
    // click twice.
    if (Button* b = MyButtons.value(index))
        return b;
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("MyButtons_%1").arg(index));
    b->setIndex(index);
    b->hide();
    connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
    MyButtons.insert(index, b);
    return b;
}

QPixmap FormProducts::listPicture(int nn)
{
    return Shell::skinPicture(this, QStringLiteral("List%1").arg(nn, 2, 10, QLatin1Char('0')));
}

void FormProducts::SetPicturesToControlsCorvane()
{
    Module1::SetFormPicture(this, Shell::skinPicture(this, QStringLiteral("ProductList_background")));
    for (int i = 0; i <= 32; ++i) {
        Button* b = createButton(i);
        // Picture names count from 1 and buttons from 0: button 0 takes P01Up, button 32 takes
        // P33Up.
        const QString nn = QStringLiteral("P%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        b->setPicture(Shell::skinPicture(this, nn + QStringLiteral("Up")));
        b->setPictureDown(Shell::skinPicture(this, nn + QStringLiteral("Down")));
        b->setPictureMove(Shell::skinPicture(this, nn + QStringLiteral("mOVE")));
        b->setButtonStyle(2);
        b->move(Shell::productButtonPlace(i));
        b->show();
    }
    Button* exit = createButton(ExitButton);
    exit->setPicture(Shell::skinPicture(this, QStringLiteral("ProductExitUp")));
    exit->setPictureDown(Shell::skinPicture(this, QStringLiteral("ProductExitDown")));
    exit->setPictureMove(QPixmap());
    exit->setButtonStyle(0);
    // The width is read after the picture is set, so that the button's right edge meets x = 800.
    exit->move(800 - exit->width(), 0);
    exit->show();
}

void FormProducts::Form_Load()
{
    SetPicturesToControlsCorvane();
    const QPixmap background = Module1::FormPicture(this);
    if (!background.isNull())
        resize(background.size());
    // With no selection, the click below has no earlier button to release. MyButtons_Click never
    // sets the new button's value itself, so button 0 is set here.
    m_selected = -1;
    MyButtons[0]->setValue(1);
    MyButtons_Click(0);
    Module1::FitFormToPicture(this, true);
    setFixedSize(size());
}

void FormProducts::MyButtons_Click(int Index)
{
    if (Index != m_selected) {
        if (m_selected >= 0)
            if (Button* previous = MyButtons.value(m_selected))
                previous->setValue(0);
        m_selected = Index;
    }
    if (Index == ExitButton) {
        unload();
        return;
    }
    const int nn = Shell::productPicture(Index);
    if (nn == 0)
        return;
    const QPixmap next = listPicture(nn);
    PictureTemp->setPixmap(next);
    const int effect = Shell::productEffect(nn, m_lastPicture, Shell::productRandom());
    m_lastEffect = effect;

    QImage& dest = PictureShowProduct->image;
    // The transition starts from what the box shows, so the old picture is copied into an image of
    // the box's size; the first time it starts from white.
    if (dest.size() != PictureShowProduct->size()) {
        QImage fresh(PictureShowProduct->size(), QImage::Format_RGB32);
        fresh.fill(Qt::white);
        if (!dest.isNull())
            QPainter(&fresh).drawImage(0, 0, dest);
        dest = fresh;
    }
    QImage src(PictureShowProduct->size(), QImage::Format_RGB32);
    src.fill(Qt::white); // a missing bitmap leaves a blank picture
    if (!next.isNull())
        QPainter(&src).drawPixmap(0, 0, next);
    m_lastSteps = 0;
    // Each step is painted at once with repaint(), since update() would wait for the event loop
    // and merge the steps. During Form_Load the box is not yet visible, and steps are only
    // counted.
    BitBltTrans::BltTransition(dest, 0, 0, dest.width(), dest.height(), src, 0, 0, effect, StepDelayMs, [this] {
        ++m_lastSteps;
        if (PictureShowProduct->isVisible())
            PictureShowProduct->repaint();
    });
    PictureShowProduct->update();
    // Stored after the effect is chosen, which compares the new picture with the one before it.
    m_lastPicture = nn;
}

void FormProducts::Form_Paint()
{
    if (m_selected == ExitButton) {
        unload();
        return;
    }
    const int nn = Shell::productPicture(m_selected);
    if (nn == 0)
        return;
    QImage view(PictureShowProduct->size(), QImage::Format_RGB32);
    view.fill(Qt::white);
    const QPixmap p = listPicture(nn);
    if (!p.isNull())
        QPainter(&view).drawPixmap(0, 0, p);
    PictureShowProduct->image = view;
    PictureShowProduct->update();
}

void FormProducts::Form_Activate()
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    VoiceCommands::installTarget(3, this, {[this](const VoiceCommands::Action& a) {
                                               if (a.act == VoiceCommands::Act::Unload)
                                                   unload();
                                           },
                                           {}});
    Services::hooks().setVoiceCommand(QStringLiteral("Exit/Close"), 3, true);
}

void FormProducts::unload()
{
    if (m_unloaded)
        return;
    // Set before the release, so that a second call on the way out returns at once.
    m_unloaded = true;
    Module1::ReleaseFormPictures(this);
    QDialog::done(0);
}

void FormProducts::done(int r)
{
    // Escape and the window's close reach done() without passing unload(), so the pictures are
    // released here for them.
    if (!m_unloaded) {
        m_unloaded = true;
        Module1::ReleaseFormPictures(this);
    }
    QDialog::done(r);
}

bool FormProducts::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void FormProducts::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    Form_Paint();
}
