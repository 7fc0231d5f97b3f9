/*
 * Lets a test drive the movie windows by a clock it sets itself. SetUp points the shared program
 * state at the demo movie and installs a factory that hands out fake engines; a test then opens a
 * window, and at() moves the engine's position and calls the timer handler directly. The factory,
 * glyph tables and players outlive a single test, so TearDown resets them.
 */
#pragma once
// The demo edition's unit-2 movie in the players: program folder with the page archive and the plain
// subtitle files, the resource library, the display font and glyph tables, and the fake media engine.
#include "TestEnv.h"

#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "movies/MediaEngine.h"
#include "movies/MoviePlayerWindow.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QLabel>

class MovieFixture : public QuendaTest {
protected:
    QString edition;

    void SetUp() override
    {
        QuendaTest::SetUp();
        edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        // The skip leaves only this SetUp. A derived SetUp carries on after it, and TearDown still
        // runs, though the test body does not.
        if (!QFile::exists(edition + "123.tzh/AVI/T2U02.avi") || !QFile::exists(dll))
            GTEST_SKIP() << "the demo edition is not built";
        useDemoEdition(dir(), "T2", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        ProgramState& s = programState();
        s.PackNumber = 2;
        s.MovieFile = edition + "123.tzh/AVI/T2U02.avi";
        s.MovieSubtitleFile = "T2U02.tit";
        QFile tables(edition + "123.tzh/bin/CharMicrosoft.bin");
        Module3::FarsiGlyphTableRecord record;
        if (tables.open(QIODevice::ReadOnly) && Module3::ParseCharTables(tables.readAll(), record))
            Module3::SetCharTables(record);
        Module1::InstallFontFile(edition + "123.tzh/Fon/Quend.fon");
        // These are static, so they are set afresh for each test and a change made by one does not
        // reach the next.
        Movies::FakeMediaEngine::nextDurationMs = 16000;
        Movies::FakeMediaEngine::nextPictureSize = QSize(320, 240);
        Movies::FakeMediaEngine::openEverything = false;
        Movies::FakeMediaEngine::neverOpen = false;
        Movies::setMediaEngineFactory([](QObject* parent) { return std::make_unique<Movies::FakeMediaEngine>(parent); });
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    }

    void TearDown() override
    {
        Movies::resetMoviePlayers();
        Movies::setMediaEngineFactory({});
        Module3::SetCharTables({});
        // The handle may be unset, for example after a skipped SetUp.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }

    // Needs a window that has already created its engine, as the pointer is not checked.
    Movies::FakeMediaEngine& fake() { return *Movies::FakeMediaEngine::last; }

    /// Moves the fake clock to `ms` and runs one tick.
    void at(Movies::MoviePlayerWindow& w, int ms)
    {
        fake().setPositionMs(ms);
        w.TimerMovie_Timer();
    }

    /// The caption as the Farsi subtitle shows the line's Farsi text.
    QString shapedFarsi(const Movies::MoviePlayerWindow& w, QString farsi) const
    {
        // Persian keheh is replaced by Arabic kaf before measuring, so that widths and shapes are
        // those of the letter shown. The measure uses the label's own font to fit lines to 365
        // pixels.
        farsi.replace(QChar(0x06A9), QChar(0x0643));
        const QFontMetrics m(w.TextBoxTranslate->font());
        const Module3::TextMeasure measure = [&m](const QString& t) { return m.horizontalAdvance(t); };
        QString text = Module3::ShapeFarsiLines(Module3::LayoutFarsiText(measure, farsi, 365, "Flash", true), "Flash", true);
        text.replace("\r\n", "\n");
        return text;
    }
};
