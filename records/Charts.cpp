/*
 * Passes chart requests to a drawing object that a module, looked up by name, provides. Without
 * one, creation returns a label carrying a marker property. Updates test that marker first, so
 * views and labels can be handled alike by callers.
 */
#include "records/Charts.h"

#include "platform/ProgramModule.h"

#include <QLabel>

namespace Records {

QByteArray& chartModuleName()
{
    // Returned by reference, so a name assigned by a caller is what the next chartDrawing call
    // passes on.
    static QByteArray name("charts");
    return name;
}

ChartDrawing* chartDrawing(QString* error)
{
    return Platform::programModule<ChartDrawing>(chartModuleName().constData(), "quenda_charts_drawing", error);
}

QWidget* createChartView(QWidget* parent, const ChartViewLook& look, const ChartDescription& chart)
{
    QString error;
    if (ChartDrawing* drawing = chartDrawing(&error))
        return drawing->createView(parent, look, chart);
    auto* message = new QLabel(Platform::missingModuleMessage(error), parent);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setMargin(8);
    // A plain face where the chart would be: the window's own background may be a picture.
    const QColor face = look.backdrop.value_or(QColor(Qt::white));
    QPalette palette = message->palette();
    palette.setBrush(QPalette::Window, face);
    // Lightness runs from 0 to 255: a black backdrop (0) gets white text, the default white (255)
    // black.
    palette.setColor(QPalette::WindowText, face.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    message->setPalette(palette);
    message->setAutoFillBackground(true);
    message->setProperty("quendaMissingModule", true);
    return message;
}

void updateChartView(QWidget* view, const ChartDescription& chart)
{
    // A label must not reach update, which expects a view from createView.
    if (!view || view->property("quendaMissingModule").toBool())
        return;
    if (ChartDrawing* drawing = chartDrawing())
        drawing->update(view, chart);
}

} // namespace Records
