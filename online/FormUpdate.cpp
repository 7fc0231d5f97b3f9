/*
 * Runs the online update from login to restart. showModal() calls Form_Load(), which connects to
 * the FTP server, lists the remote folder and checks the signed manifest against that listing; the
 * window is shown only if this succeeds. Start then runs DownloadUpdateFiles() inside the click
 * handler: it reads the manifest's files block by block into an UpdateStaging, commits once after
 * the last, starts the first file and ends the program. The loop lets events through, so Exit, Esc
 * and closing can arrive meanwhile; they only set m_cancelRequest, and the loop asks and stops at
 * its own checkpoints. m_downloading tells those handlers which behaviour applies.
 */
#include "online/FormUpdate.h"

#include "controls/Button.h"
#include "core/DemoEdition.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "online/OnlineSettings.h"
#include "platform/SharedFolder.h"
#include "platform/Sodium.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <cmath>

#include <sys/stat.h>

namespace Online {

// Trailing zeros go but the point stays and ends the stripping: 0.5 goes from "0.50" to ".5", 12
// from "12.00" to "12.", and 100 keeps its own zeros as "100.". Zero ends up as a lone ".".
QString formatDecimal(double value)
{
    QString s = QString::number(value, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    return s;
}

// Rounds to whole seconds first, so 0.4 counts as zero and gives a single space. 15 gives " 15",
// while 1234 gives "1 234" with no leading space; only the last three digits are split off.
QString formatSeconds(double value)
{
    const qint64 n = qint64(std::llround(value));
    if (n == 0)
        return QStringLiteral(" ");
    QString digits = QString::number(n);
    if (digits.size() > 3)
        return digits.left(digits.size() - 3) + u' ' + digits.right(3);
    return u' ' + digits;
}

} // namespace Online

namespace {

FormUpdate::ProgramStarter g_starter;
FormUpdate::ExclamationBox g_exclamationBox;

// A function set through setExclamationBox() takes the place of the box. QMessageBox needs a
// QApplication, so under a plain QCoreApplication nothing is shown.
void exclamationBox(const QString& title, const QString& text)
{
    if (g_exclamationBox)
        g_exclamationBox(title, text);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::warning(QApplication::activeWindow(), title, text);
}

bool startProgram(const QString& path, const QString& folder)
{
    if (g_starter)
        return g_starter(path, folder);
    // Run directly, never through a shell: the path is one checked file of the program folder.
    return QProcess::startDetached(path, {}, folder);
}

/// A plain face for a button whose bitmap the edition lacks, so the window stays usable.
QPixmap plainFace(const QString& caption, bool down)
{
    QPixmap p(56, 22);
    p.fill(down ? QColor(0x90, 0x90, 0x90) : QColor(0xD8, 0xD8, 0xD8));
    QPainter g(&p);
    g.setPen(Qt::black);
    // The outline reaches one pixel past the width and height given, so 55 by 21 puts it on the
    // outermost pixels of the 56 by 22 picture.
    g.drawRect(0, 0, 55, 21);
    g.drawText(p.rect(), Qt::AlignCenter, caption);
    return p;
}

// The result ends in a slash because DownloadUpdateFiles() appends a file name to it directly.
QString programFolder()
{
    QString f = Services::hooks().programFolder();
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

int16_t message(const QString& text, int16_t buttons)
{
    return Services::hooks().showMessageForm(text, buttons, false, 0, QString());
}

} // namespace

// Both setters replace a function shared by the windows of this class; passing an empty one brings
// back the real start or box.
void FormUpdate::setProgramStarter(ProgramStarter starter) { g_starter = std::move(starter); }
void FormUpdate::setExclamationBox(ExclamationBox box) { g_exclamationBox = std::move(box); }

FormUpdate::FormUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    // showModal() keeps the window on the stack, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(642, 201);

    // Placed to the right of the 642 pixel wide window, out of sight: the list holds the file
    // names in order, and the download reads them back by row.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(720, 164, 151, 121);

    auto label = [this](const char* name, int x, int y, int w, bool right) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, w, 17);
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    Label1 = label("Label1", 50, 50, 477, false);
    Label2 = label("Label2", 50, 94, 251, false);
    Label3 = label("Label3", 310, 70, 96, false);
    Label4 = label("Label4", 310, 86, 96, false);
    Label5 = label("Label5", 310, 104, 96, false);
    Label6 = label("Label6", 310, 124, 120, false);
    Label9 = label("Label9", 310, 142, 120, false);
    Label7 = label("Label7", 310, 158, 88, false);
    lbCelkem = label("lbCelkem", 406, 70, 120, true);
    lbFar = label("lbFar", 406, 86, 120, true);
    lbLeft = label("lbLeft", 406, 104, 120, true);
    lbTime = label("lbTime", 430, 124, 96, true);
    lbTimeLeft = label("lbTimeLeft", 430, 142, 96, true);
    lbSpeed = label("lbSpeed", 398, 158, 128, true);
    Label5->hide();
    lbLeft->hide();

    auto bar = [this](const char* name, int y) {
        auto* b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(48, y, 212, 15);
        b->setTextVisible(false);
        return b;
    };
    ProgressBar1 = bar("ProgressBar1", 72);
    ProgressBar2 = bar("ProgressBar2", 116);

    // The position in MyButton has to equal the index passed to MyButton_Click(), so Start is
    // appended first; Exit follows as 1 in SetPicturesToControls().
    auto* start = new Button(this);
    start->setObjectName(QStringLiteral("MyButton_0"));
    start->setIndex(0);
    start->move(36, 142);
    connect(start, &Button::Click, this, [this] { MyButton_Click(0); });
    MyButton << start;
}

// Form_Load() registered this window with modCallback. The registration must not outlive the
// window, and this body runs before m_ftp is destroyed.
FormUpdate::~FormUpdate()
{
    modCallback::setStatusWindow(nullptr);
}

// Created on first use and then kept, so that loading, manifest check and download share one
// connection and one listing.
ASPFTP& FormUpdate::ftp()
{
    if (!m_ftp)
        m_ftp = std::make_unique<ASPFTP>();
    return *m_ftp;
}

void FormUpdate::paintEvent(QPaintEvent* event)
{
    if (Module1::FormPicture(this).isNull()) {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
        p.setPen(Qt::darkGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QDialog::paintEvent(event);
}

// Only 4 sets the captions; other values change nothing.
void FormUpdate::trfr(int what)
{
    if (what != 4)
        return;
    Label9->setText(QStringLiteral("Time Remaining:"));
    Label7->setText(QStringLiteral("Speed:"));
    Label6->setText(QStringLiteral("Time:"));
    Label5->setText(QStringLiteral("Total Bytes to Recieve:"));
    Label4->setText(QStringLiteral("Bytes Recieved:"));
    Label3->setText(QStringLiteral("Kb to Recieve:"));
    Label2->setText(QStringLiteral("file: / 5"));
    Label1->setText(QStringLiteral("Downloading File:"));
}

void FormUpdate::ResetAll()
{
    trfr(4);
    for (QLabel* l : {lbCelkem, lbFar, lbTime, lbTimeLeft, lbSpeed, lbLeft})
        l->clear();
    // The maximum is left alone here; DownloadUpdateFiles() sets it before it moves a bar.
    for (QProgressBar* b : {ProgressBar1, ProgressBar2}) {
        b->setMinimum(0);
        b->setValue(0);
    }
}

void FormUpdate::SetPicturesToControls()
{
    const intptr_t dll = programState().ResourceDllHandle;
    auto pic = [&](const char* name) {
        return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), false);
    };
    Module1::SetFormPicture(this, pic("update_Background"));

    Button* start = MyButton[0];
    // Whether the up picture exists also decides the pressed face, so a plain face is not paired
    // with a bitmap. The plain disabled face, without caption, is used only when the disabled and
    // the up picture are both missing.
    const QPixmap up = pic("update_Start_Up");
    start->setPicture(up.isNull() ? plainFace(QStringLiteral("Start"), false) : up);
    start->setPictureMove(pic("update_Start_Move"));
    start->setPictureDown(up.isNull() ? plainFace(QStringLiteral("Start"), true) : pic("update_Start_Down"));
    const QPixmap disabled = pic("update_Start_Disable");
    start->setPictureDisable(disabled.isNull() && up.isNull() ? plainFace(QString(), false) : disabled);
    start->move(36, 142);
    start->setToolTip(QStringLiteral("Start Download"));

    // value(1) gives nullptr while the list holds only Start, so Exit is created and connected
    // once. A later call just refreshes its pictures; connecting again would make one click count
    // twice.
    auto* exitButton = MyButton.value(1);
    if (!exitButton) {
        exitButton = new Button(this);
        exitButton->setObjectName(QStringLiteral("MyButton_1"));
        exitButton->setIndex(1);
        connect(exitButton, &Button::Click, this, [this] { MyButton_Click(1); });
        MyButton << exitButton;
    }
    const QPixmap cancelUp = pic("update_Cancel_Up");
    exitButton->setPicture(cancelUp.isNull() ? plainFace(QStringLiteral("Exit"), false) : cancelUp);
    exitButton->setPictureMove(pic("update_Cancel_Move"));
    exitButton->setPictureDown(cancelUp.isNull() ? plainFace(QStringLiteral("Exit"), true) : pic("update_Cancel_Down"));
    exitButton->move(99, 142);
    exitButton->setToolTip(QStringLiteral("Exit"));
    exitButton->show();
}

// The order matters: the listing needs the connection, loadManifest() compares against the
// listing, and List1 and m_total come from the accepted manifest. A false return means showModal()
// never shows the window.
bool FormUpdate::Form_Load()
{
    ResetAll();
    modCallback::setStatusWindow(this);
    ASPFTP& client = ftp();
    // Anonymous login: no password is built into the program.
    client.set_sServerName(Online::updateServer());
    client.set_sUserID(QStringLiteral("anonymous"));
    client.set_sPassword(QString());
    client.set_lFileAccess(2);
    client.set_lTransferType(2);
    if (!client.bConnect()) {
        // The demo's update is served only while a test runs its server; a learner is told so
        // rather than shown a failure.
        if (Module1::IsDemoInstallation())
            Module1::ShowNotInDemo(QStringLiteral("Updates are not part of this demo: no update server is running."));
        else
            message(QStringLiteral("Connection to server failed."), 1);
        return false;
    }
    m_remoteFolder = programState().UpdatePath;
    if (client.sListDir(m_remoteFolder, 0).isEmpty()) {
        message(QStringLiteral("Connection to server failed."), 1);
        return false;
    }
    if (!loadManifest()) {
        // A machine without the library that checks signatures is told so, not that the update is bad.
        QString noChecker;
        Platform::sodium(&noChecker);
        message(noChecker.isEmpty() ? QStringLiteral("The update is not signed correctly.")
                                    : QStringLiteral("The update cannot be checked, so it is not installed. ") + noChecker,
                1);
        return false;
    }
    m_sizes = {0};
    m_total = 0;
    List1->clear();
    // Rows are added in manifest order; the download pairs row i with file i, so the list must not
    // be sorted or filtered.
    for (const Online::UpdateFile& f : m_manifest.files) {
        List1->addItem(f.name);
        m_sizes << int32_t(f.size);
        m_total += double(f.size);
    }
    // For example, 1536 bytes give 1.5 and the text "1.5 KB".
    lbCelkem->setText(Online::formatDecimal(m_total / 1024) + QStringLiteral(" KB"));
    // The background has to be set before the window can be fitted to it.
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
    return true;
}

// m_manifest is assigned only after signature, folder and file list have all matched; a failure
// leaves the earlier value untouched.
bool FormUpdate::loadManifest()
{
    ASPFTP& client = ftp();
    // Small files, read with a cap so that a hostile server cannot fill the memory.
    auto fetch = [&](const QString& name, QByteArray& out) {
        if (!client.bOpenFile(m_remoteFolder + u'/' + name))
            return false;
        char block[1024];
        for (;;) {
            int32_t got = 0;
            // The cap is tested before the new block is appended, so the buffer passes it by one
            // block at most. A file of 1,048,576 bytes is still accepted; with one byte more, the
            // next read refuses it.
            if (!client.InternetReadFile(client.mlngINetConnFTP, block, sizeof block, got) || out.size() > 1 << 20) {
                client.bCloseFile();
                return false;
            }
            // A successful read of zero bytes is the end of the file.
            if (got == 0)
                break;
            out.append(block, got);
        }
        client.bCloseFile();
        return true;
    };
    // The listing before the manifest: the files it names must be there with the signed sizes.
    struct Listed {
        QString name;
        int32_t attributes;
        int32_t size;
    };
    QList<Listed> listed;
    for (int32_t i = 1; i <= client.mcolItemList.Count(); ++i)
        listed << Listed{client.mcolItemList.Item(i)->Name, client.mcolItemList.Item(i)->Attributes, client.GetFileSize(i)};

    QByteArray text, signature;
    if (!fetch(QStringLiteral("update.manifest"), text) || !fetch(QStringLiteral("update.manifest.sig"), signature))
        return false;
    // The signature is checked over the bytes exactly as received and before parsing, so no
    // unsigned text reaches the parser.
    if (!Online::verifyUpdateSignature(text, signature, Online::updatePublicKey()))
        return false;
    std::optional<Online::UpdateManifest> manifest = Online::parseUpdateManifest(text);
    if (!manifest || manifest->files.isEmpty())
        return false;
    // Trailing slashes do not count: "/a/" equals "/a". The comparison refuses a correctly signed
    // manifest that was made for a different folder.
    auto folder = [](QString f) {
        while (f.endsWith(u'/'))
            f.chop(1);
        return f;
    };
    if (folder(manifest->folder) != folder(m_remoteFolder))
        return false;
    for (const Online::UpdateFile& f : manifest->files) {
        bool found = false;
        // The name must match in letter case too, and a folder does not count. The listing holds
        // sizes as int32_t, so 3,000,000,000 bytes appear as -1,294,967,296; the unsigned casts
        // make the two sides comparable again.
        for (const Listed& l : listed)
            if (l.name == f.name && !(l.attributes & 0x10) && uint32_t(l.size) == uint32_t(f.size))
                found = true;
        if (!found)
            return false;
    }
    m_manifest = *manifest;
    return true;
}

// At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy animation.
// An empty file, or a small one shifted down to 0, would cause that.
void FormUpdate::setBarMaximum(QProgressBar* bar, qint64 bytes)
{
    bar->setMaximum(int(std::max<qint64>(1, bytes >> m_barShift)));
}

// Uses the same shift as setBarMaximum(), so m_barShift must not change between the two calls.
void FormUpdate::setBarValue(QProgressBar* bar, qint64 bytes)
{
    bar->setValue(int(std::min<qint64>(bytes >> m_barShift, bar->maximum())));
}

void FormUpdate::stopWithMessage(const QString& text)
{
    message(text, 1);
}

// Runs to its end inside the Start click. An exit taken once m_downloading is set must discard the
// staging and clear m_downloading, or the window could no longer be closed; new exits have to do
// the same.
void FormUpdate::DownloadUpdateFiles()
{
    ASPFTP& client = ftp();
    const QString folder = programFolder();
    Online::UpdateStaging staging(folder);
    QString why;
    if (!staging.begin(&why)) {
        stopWithMessage(why);
        return;
    }
    m_downloading = true;
    double finishedSeconds = 0;
    double speed = 0;
    // Finds the smallest shift that fits the total into an int: 3,000,000,000 exceeds
    // 2,147,483,647, so one shift makes it 1,500,000,000. Both bars use it.
    m_barShift = 0;
    while ((qint64(m_total) >> m_barShift) > 0x7FFFFFFF)
        ++m_barShift;
    ProgressBar2->setMinimum(0);
    ProgressBar2->setValue(0);
    setBarMaximum(ProgressBar2, qint64(m_total));
    qint64 runningTotal = 0;
    const int count = List1->count();
    // Large reads and a window redrawn a few dozen times a second, not after every kilobyte: the
    // checks stay per byte, the drawing is what costs.
    constexpr int32_t kBlock = 64 * 1024;
    constexpr qint64 kRedrawMs = 40;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    char* block = buffer.data();

    for (int i = 0; i < count; ++i) {
        const Online::UpdateFile& file = m_manifest.files[i];
        const QString name = List1->item(i)->text();
        const qint64 size = file.size;
        ProgressBar1->setMinimum(0);
        ProgressBar1->setValue(0);
        setBarMaximum(ProgressBar1, size);
        Label1->setText(QStringLiteral("Update on local disk ") + name + QStringLiteral(" / ") + QString::number(size)
                        + QStringLiteral("Bytes."));
        Label2->setText(QStringLiteral("file:") + QString::number(i + 1) + QStringLiteral("/ ") + QString::number(count));
        // The result is kept in m_transfer so that a cancel closes the remote file only if it was
        // really opened.
        m_transfer = client.bOpenFile(m_remoteFolder + u'/' + name);
        // A cancel asked for while the file was being opened ends the update here.
        if (cancelConfirmed()) {
            if (m_transfer)
                client.bCloseFile();
            abandonDownload(staging);
            return;
        }
        if (!m_transfer) {
            staging.discard();
            m_downloading = false;
            exclamationBox(QStringLiteral("Invaild URL"), QStringLiteral("Could not open file directory!"));
            return;
        }
        if (!staging.openFile(file, &why)) {
            client.bCloseFile();
            m_transfer = false;
            staging.discard();
            m_downloading = false;
            stopWithMessage(QStringLiteral("The update file %1 cannot be written here.").arg(name));
            return;
        }
        qint64 received = 0;
        QElapsedTimer clock;
        clock.start();
        int32_t got = 0;
        bool broken = false;
        // Starts one interval in the past, so the first block is drawn at once: 0 - (-40) is not
        // below 40.
        qint64 lastRedraw = -kRedrawMs;
        // A block shorter than kBlock ends the file. A size that is an exact multiple needs one
        // more, empty read: 131,072 bytes take two full blocks and one of zero bytes.
        do {
            if (!client.InternetReadFile(client.mlngINetConnFTP, block, kBlock, got)) {
                broken = true;
                break;
            }
            // Bytes past the signed size are never stored: the file is cut off there and refused.
            const bool overlong = got > size - received;
            // With a signed size of 100,000, 34,464 bytes remain after the first full block. A
            // second block of 40,000 is cut to 34,464, and the file is then treated as broken.
            if (overlong)
                got = int32_t(size - received);
            if (!staging.write(block, got, &why) || overlong) {
                broken = true;
                break;
            }
            received += got;
            runningTotal += got;
            // A cancel asked for while the block came in is asked about at once.
            if (got == kBlock && !m_cancelRequest && clock.elapsed() - lastRedraw < kRedrawMs)
                continue;
            // Reached for a short block, a pending cancel, or once 40 ms have passed. Other blocks
            // go straight to the next read without processing events.
            lastRedraw = clock.elapsed();
            lbFar->setText(Online::formatDecimal(double(runningTotal) / 1024) + QStringLiteral(" KB"));
            if (received != 0) {
                const qint64 elapsed = clock.elapsed();
                if (elapsed != 0) {
                    // Thousands of bytes per second since the file began, averaged with the
                    // previous value to damp jumps. 500,000 bytes in 1000 ms make 500; starting
                    // from 0, the first text shows 250. The value carries over to the next file.
                    speed = (speed + (double(received) / 1000) / (double(elapsed) / 1000)) / 2;
                    lbTime->setText(Online::formatSeconds(finishedSeconds + double(elapsed) / 1000) + QStringLiteral(" s"));
                    lbSpeed->setText(Online::formatDecimal(speed) + QStringLiteral(" Kbps"));
                    // With 1,000,000 bytes left and a speed of 250 this gives 4 seconds.
                    const double left = speed > 0 ? (m_total - double(runningTotal)) / 1000 / speed : 0;
                    lbTimeLeft->setText(Online::formatSeconds(left) + QStringLiteral(" s"));
                }
            }
            setBarValue(ProgressBar1, received);
            setBarValue(ProgressBar2, runningTotal);
            // Clicks, Esc and close requests are delivered here and set m_cancelRequest; the next
            // line asks about it. If the learner declines, the flag is cleared and the loop goes
            // on.
            QCoreApplication::processEvents();
            cancelConfirmed();
        } while (got == kBlock && !m_cancelRequest);

        // Tested before broken, so a cancelled update closes without a message about a failed
        // file.
        if (m_cancelRequest) {
            client.bCloseFile();
            abandonDownload(staging);
            return;
        }
        client.bCloseFile();
        m_transfer = false;
        // One bad file ends the whole update: the files staged before it are discarded as well.
        if (broken || !staging.finishFile(&why)) {
            staging.discard();
            m_downloading = false;
            stopWithMessage(QStringLiteral("The update file %1 was not received correctly.").arg(name));
            return;
        }
        // Adds the finished file's rounded seconds, so that the time shown runs on across files
        // instead of restarting.
        finishedSeconds += std::round(double(clock.elapsed()) / 1000);
        if (cancelConfirmed()) {
            abandonDownload(staging);
            return;
        }
    }

    // Reached only after the last file has passed finishFile(); until here nothing has been
    // committed.
    if (!staging.commit(&why)) {
        m_downloading = false;
        stopWithMessage(QStringLiteral("The update could not be put in place: ") + why);
        return;
    }
    Services::hooks().plainMessageBox(QStringLiteral("Data transfer complete."));
    const QString first = folder + List1->item(0)->text();
    close();
    // The mask drops the file type and keeps the permission bits; adding the execute bits turns
    // 0644 into 0755. If stat fails, the mode stays as it is and the start is still tried.
    if (struct stat st {}; ::stat(QFile::encodeName(first).constData(), &st) == 0)
        Platform::setFileMode(first, (st.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH);
    // A detached process outlives its parent, so ending this program does not stop the one just
    // started.
    startProgram(first, folder);
    Module1::EndProgram();
}

// The download processes events, so a click can arrive while it runs. The m_downloading test keeps
// a second download from starting inside the first, and Exit then only leaves a request for the
// loop.
void FormUpdate::MyButton_Click(int index)
{
    if (index == 0) {
        if (!MyButton[0]->Enabled() || m_downloading)
            return;
        MyButton[0]->setEnabled(false);
        DownloadUpdateFiles();
    } else if (index == 1) {
        if (m_downloading)
            m_cancelRequest = true;
        else
            close();
    }
}

// Asks only when a request is pending, so it is cheap to call at each checkpoint. An answer other
// than 1 withdraws the request.
bool FormUpdate::cancelConfirmed()
{
    if (m_cancelRequest && Services::askBeforeDestroying(QStringLiteral("Are you sure you want to cancel downloading....")) != 1)
        m_cancelRequest = false;
    return m_cancelRequest;
}

void FormUpdate::abandonDownload(Online::UpdateStaging& staging)
{
    staging.discard();
    ResetAll();
    m_cancelRequest = false;
    m_transfer = false;
    // Must be cleared before close(), since closeEvent() refuses to close while it is set.
    m_downloading = false;
    close();
}

// Qt turns Esc into reject(), which would hide the window while the download loop is still
// running.
void FormUpdate::reject()
{
    // Esc during an update asks to cancel it, as Exit does; the download loop asks the question.
    if (m_downloading) {
        m_cancelRequest = true;
        return;
    }
    QDialog::reject();
}

void FormUpdate::closeEvent(QCloseEvent* event)
{
    // From the first file opened to the last one put in place, closing asks to cancel instead
    // (the question comes from the download loop).
    if (m_downloading) {
        m_cancelRequest = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The window lives on the stack and exec() blocks until it is closed, so its connection and staged
// state end with this call.
void FormUpdate::showModal(QWidget* parent)
{
    FormUpdate window(parent);
    if (window.Form_Load())
        window.exec();
}
