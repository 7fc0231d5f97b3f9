/*
 * Lets the learner try a voice, rate, volume and output format on one speech engine and keeps the
 * choice as four options. showModal builds the controls, then Form_Load makes the engine, fills
 * the controls from the stored options and applies them. The change signals are connected only at
 * the end of that load, so filling the controls does not set off the handlers. From then on each
 * handler passes one control's value to the shared Voice, and the options are written only by Ok.
 */
#include "audio/windows/FormTextToSpeechSetting.h"

#include "core/Options.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <cmath>

namespace {

/// A number as the options store keeps it: a leading blank when not negative.
QString signedText(int value)
{
    // 5 becomes " 5", 0 becomes " 0" and -3 stays "-3"; roundedValue trims the blank off again
    // when the option is read back.
    return value >= 0 ? QStringLiteral(" %1").arg(value) : QString::number(value);
}

long roundedValue(const QString& text)
{
    // nearbyint, in the default rounding mode, takes a half to the even neighbour, so "2.5" gives
    // 2 and "3.5" gives 4; lround alone would give 3 for the first. Text that is not a number
    // converts to 0.
    return std::lround(std::nearbyint(text.trimmed().toDouble()));
}

} // namespace

// Makes the controls and connects the three buttons only. There is no engine yet, so Form_Load has
// to follow before the window is of use.
FormTextToSpeechSetting::FormTextToSpeechSetting(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text To Speech Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    LabelTxt = new QLabel(QStringLiteral("This is a sample text."), this);
    QFont font(QStringLiteral("MS Sans Serif"), 12);
    font.setBold(true);
    LabelTxt->setFont(font);
    SpeakBtn = new QPushButton(QStringLiteral("Speak"), this);
    VoiceCB = new QComboBox(this);
    RateSldr = new QSlider(Qt::Horizontal, this);
    // The range has to stand before a value is set, because the slider clamps values to it.
    RateSldr->setRange(-10, 10);
    RateSldr->setToolTip(QStringLiteral("Changes voice playback rate"));
    RateSldr->setTickPosition(QSlider::TicksBelow);
    VolumeSldr = new QSlider(Qt::Horizontal, this);
    VolumeSldr->setRange(0, 100);
    VolumeSldr->setTickInterval(10);
    VolumeSldr->setTickPosition(QSlider::TicksBelow);
    VolumeSldr->setToolTip(QStringLiteral("Changes voice playback volume"));
    FormatCB = new QComboBox(this);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(LabelTxt, 0, 0, 1, 2);
    grid->addWidget(SpeakBtn, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Voice"), this), 1, 0);
    grid->addWidget(VoiceCB, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rate"), this), 2, 0);
    grid->addWidget(RateSldr, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Volume"), this), 3, 0);
    grid->addWidget(VolumeSldr, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Format"), this), 4, 0);
    grid->addWidget(FormatCB, 4, 1, 1, 2);
    grid->addWidget(CmdOk, 5, 1);
    grid->addWidget(CmdCancel, 5, 2);
    grid->setColumnMinimumWidth(1, 220);

    connect(SpeakBtn, &QPushButton::clicked, this, &FormTextToSpeechSetting::SpeakBtn_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FormTextToSpeechSetting::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FormTextToSpeechSetting::CmdCancel_Click);
}

FormTextToSpeechSetting::~FormTextToSpeechSetting() = default;

// Every later use of Voice depends on this step. An engine without voices counts as a failure just
// like no engine at all.
bool FormTextToSpeechSetting::Form_Load()
{
    SpeakFlags = Audio::SpeakAsync | Audio::SpeakPurgeBeforeSpeak | Audio::SpeakIsXml;
    Voice = Audio::createTextToSpeech();
    if (!Voice || Voice->voices().isEmpty()) {
        // The window closes; the program goes on.
        Voice.reset();
        QMessageBox::critical(this, QStringLiteral("TTSApp"),
                              QStringLiteral("Error in initialization: \r\n\r\nNo text-to-speech voice is "
                                             "installed (espeak-ng).\r\n\r\nShutting down."));
        return false;
    }
    VoiceCB->addItems(Voice->voices());
    const QString storedVoice = Lock::GetOptionValue(QStringLiteral("VoiceCB"));
    long index = storedVoice.isEmpty() ? 0 : roundedValue(storedVoice);
    // A choice that no longer exists (voices removed since) falls back to the first voice.
    if (index < 0 || index >= VoiceCB->count())
        index = 0;
    VoiceCB->setCurrentIndex(int(index));
    // Called by hand because the box is not connected yet, and setCurrentIndex would not emit
    // activated anyway.
    VoiceCB_Click();

    FillFormatList();
    const QString storedFormat = Lock::GetOptionValue(QStringLiteral("FmtCB"));
    const long code = storedFormat.isEmpty() ? 22 : roundedValue(storedFormat);
    // findData gives -1 for a code that is not in the list. The box then shows no choice, and the
    // engine keeps the format it has.
    FormatCB->setCurrentIndex(FormatCB->findData(int(code)));
    if (FormatCB->currentIndex() >= 0)
        FormatCB_Click();

    const QString storedRate = Lock::GetOptionValue(QStringLiteral("VoiceRate"));
    // Without a stored rate the engine is set first and the slider shows what the engine then
    // reports; with one, the slider leads.
    if (storedRate.isEmpty()) {
        Voice->setRate(0);
        RateSldr->setValue(Voice->rate());
    } else
        RateSldr->setValue(int(roundedValue(storedRate)));
    // Reads the slider and not the option, so a stored rate outside the range arrives clamped: 15
    // reaches the engine as 10.
    Voice->setRate(RateSldr->value());

    const QString storedVolume = Lock::GetOptionValue(QStringLiteral("VoiceVolume"));
    if (storedVolume.isEmpty()) {
        Voice->setVolume(100);
        VolumeSldr->setValue(Voice->volume());
    } else
        VolumeSldr->setValue(int(roundedValue(storedVolume)));
    // Clamped by the slider in the same way: a stored 130 is applied as 100.
    Voice->setVolume(VolumeSldr->value());

    connect(VoiceCB, &QComboBox::activated, this, &FormTextToSpeechSetting::VoiceCB_Click);
    connect(FormatCB, &QComboBox::activated, this, &FormTextToSpeechSetting::FormatCB_Click);
    connect(RateSldr, &QSlider::valueChanged, this, &FormTextToSpeechSetting::RateSldr_Scroll);
    connect(VolumeSldr, &QSlider::valueChanged, this, &FormTextToSpeechSetting::VolumeSldr_Scroll);
    SpeakFlags = Audio::SpeakAsync | Audio::SpeakPurgeBeforeSpeak | Audio::SpeakIsXml;
    return true;
}

void FormTextToSpeechSetting::FillFormatList()
{
    for (const Audio::SpeechFormat& f : Audio::speechFormats())
        AddFormatItem(f.name, f.code);
}

void FormTextToSpeechSetting::AddFormatItem(const QString& name, int code)
{
    // The code travels as the item's data, so a format is found and stored by its code and not by
    // its place in the list.
    FormatCB->addItem(name, code);
}

void FormTextToSpeechSetting::SpeakBtn_Click()
{
    if (Voice && !LabelTxt->text().isEmpty())
        Voice->speak(LabelTxt->text(), SpeakFlags);
}

void FormTextToSpeechSetting::VoiceCB_Click()
{
    if (Voice)
        Voice->setVoice(VoiceCB->currentIndex());
}

// Without a selection the item data would convert to 0 and be sent as a format code, hence the
// test of the index.
void FormTextToSpeechSetting::FormatCB_Click()
{
    if (Voice && FormatCB->currentIndex() >= 0)
        Voice->setFormat(FormatCB->currentData().toInt());
}

void FormTextToSpeechSetting::RateSldr_Scroll()
{
    if (Voice)
        Voice->setRate(RateSldr->value());
}

void FormTextToSpeechSetting::VolumeSldr_Scroll()
{
    if (Voice)
        Voice->setVolume(VolumeSldr->value());
}

void FormTextToSpeechSetting::CmdOk_Click()
{
    // The voice is kept as its place in the list, not by name, so the stored number means
    // something only against the engine's present order of voices.
    Lock::SaveOptionValue(QStringLiteral("VoiceCB"), signedText(VoiceCB->currentIndex()));
    // With no format selected "0" is stored, not an empty text, so the next load looks up code 0
    // and does not use the default 22.
    Lock::SaveOptionValue(QStringLiteral("FmtCB"),
                          FormatCB->currentIndex() >= 0 ? QString::number(FormatCB->currentData().toInt())
                                                        : QStringLiteral("0"));
    Lock::SaveOptionValue(QStringLiteral("VoiceRate"), signedText(RateSldr->value()));
    Lock::SaveOptionValue(QStringLiteral("VoiceVolume"), signedText(VolumeSldr->value()));
    accept();
    Voice.reset();
}

void FormTextToSpeechSetting::CmdCancel_Click()
{
    // Nothing is written here, so the options keep their earlier values whatever was tried on the
    // engine.
    Voice.reset();
    reject();
}

void FormTextToSpeechSetting::showModal(QWidget* owner)
{
    // The window lives on the stack: exec blocks until it is closed, and the window and any engine
    // it still holds go when this method returns.
    FormTextToSpeechSetting window(owner);
    if (!window.Form_Load())
        return;
    window.exec();
}
