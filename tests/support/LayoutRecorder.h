#pragma once
// A LayoutTarget for the layout tests: no window, only the state a layout leaves and its steps.
#include "skins/LayoutEngine.h"

#include <QMap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace Skins {

/// The state a layout leaves behind, kept by LayoutRecorder.
struct RecordedMember {
    QMap<PictureState, PictureSpec> pictures;
    QPoint at = kCreatedMemberAt;
    QSize size = kCreatedMemberSize;
    bool loopAnimate = false;
    QString toolTip;
    QString voiceCommand;
    bool enabled = true;
    bool visible = false;
    bool scalePixels = false;
};

/// A LayoutTarget without a window: keeps the state and the steps in order.
class LayoutRecorder : public LayoutTarget {
public:
    /// Member 0 of the button array exists from the window's design, unpictured, at 680, 295.
    LayoutRecorder();

    bool blackBack = false;
    int16_t pack = 0;
    bool design = false;
    int32_t edition = 10;
    QMap<QString, int32_t> packValues; ///< "VelmoraPack" and the like
    QStringList mediaFiles;            ///< files on the content media
    QStringList bitmaps; ///< names the library holds (compared without regard to case)
    /// Sizes of the library's pictures by name (any case); a member takes its normal picture's size,
    /// and a name the library lacks gives no visible size.
    QMap<QString, QSize> sizes;
    QStringList requests; ///< every bitmap asked of the library, in order
    std::function<QString(int)> strings;
    /// Size of every bitmap when it becomes the window's picture (800 x 600 unless set).
    QSize pictureSize{800, 600};

    QString background;
    bool backgroundOnWindow = false;
    QSize windowSize{800, 600}; ///< the design size until a look sets it
    QMap<int, RecordedMember> members;
    QMap<QString, RecordedMember> controls;
    QMap<QString, bool> controlVisible;
    QMap<QString, QPoint> controlPlace;
    QMap<QString, QPair<int, bool>> timers;
    QStringList steps; ///< every call, in order, as text

    bool optionBlackBack() const override { return blackBack; }
    int16_t packNumber() const override { return pack; }
    bool designMode() const override { return design; }
    int32_t editionNumber() const override { return edition; }
    int32_t packValue(const QString& name) const override { return packValues.value(name, pack); }
    bool mediaFileExists(const QString& file) const override { return mediaFiles.contains(file, Qt::CaseInsensitive); }
    QSize memberSize(int index) const override { return members.value(index).size; }
    bool bitmapExists(const QString& name) const override;
    QString resourceString(int number) const override;
    bool memberExists(int index) const override { return members.contains(index); }
    int memberCount() const override { return int(members.size()); }
    QPoint memberPosition(int index) const override;

    void setBackground(const QString& name, bool onWindow) override;
    void sizeWindowToOwnPicture() override;
    void setWindowSize(const QSize& size) override;
    void setControlVisible(const QString& control, bool visible) override;
    void placeControl(const QString& control, const QPoint& at, bool visible) override;
    void setTimer(const QString& timer, int interval, bool enabled) override;
    void createMember(int index) override;
    void setPicture(int index, const QString& control, const PictureSpec& picture) override;
    void move(int index, const QString& control, const QPoint& at) override;
    void setToolTip(int index, const QString& control, const QString& text) override;
    void setVoiceCommand(int index, const QString& control, const QString& word) override;
    void setEnabled(int index, const QString& control, bool enabled) override;
    void setVisible(int index, bool visible) override;
    void setScalePixels(int index) override;
    void setLoopAnimate(int index, const QString& control, bool on) override;

    /// The resulting look as text: the background, then one line per member in index order.
    QString dump() const;

private:
    RecordedMember* find(int index, const QString& control);
    QSize sizeOf(const QString& name) const;
};

/// The saved dumps of the layout tests, from a file of tests/skins/data: blocks headed "=== <key>", by key.
QMap<QString, QString> savedDumps(const QString& fileName);

/// Compares a case's dump with its saved one (a missing key is a fatal failure), or prints it as a
/// block of the dumps file when QUENDA_PRINT_DUMPS is set.
void checkDump(const QMap<QString, QString>& expected, const QString& key, const QString& dump);

} // namespace Skins
