#pragma once
// A program folder and content media of our own, with the services that edition setup calls
// replaced by fakes that record what happened. Ending the program throws ProgramEnded.
#include "TestEnv.h"

#include <QList>
#include <QString>
#include <ostream>
#include <QStringList>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

struct ProgramEnded {
    int code = 0;
};

class SetupFixture : public QuendaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The program folder ("prog/") and the media root ("media/"), ending in "/".
    QString program() const { return dir() + "prog/"; }
    QString media() const { return dir() + "media/"; }

    /// Puts the resource library of the running edition's name into the program folder.
    void addLibrary(const QString& name);
    /// Puts the four media fonts into a content folder's "123.tzh/Fon/".
    void addFonts(const QString& root);
    /// Marks a folder as the copy of a content disc.
    void addDiscMarker(const QString& root);
    /// CD-ROM drives with these labels (roots "cd0/", "cd1/", ... under the scratch folder).
    void setCdDrives(const QStringList& labels);
    /// A per-program property under the key of a program number and its pack text ("102" for
    /// edition 10 pack 2).
    void setProperty(const QString& programAndPack, const QString& name, const QString& value);

    /// Runs a setup or any call that may end the program; true when it ended it.
    template <typename F> bool ends(F&& f)
    {
        try {
            f();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }

    QStringList prompts;        ///< texts asked through the message box, in order
    QList<int16_t> promptModes; ///< their button sets
    QList<int16_t> answers;     ///< answers to give, in order; 2 (Cancel) once they run out
    QStringList events;         ///< start screen, splash, audio stopped, library freed, ended...
};
