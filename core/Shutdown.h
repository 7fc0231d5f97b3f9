#pragma once
// Ending the program from anywhere, the messages of start-up failures, the media fonts and the
// screen-size warning.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Module1 {

/// The one way the program ends: settings held back written, page audio stopped, the resource
/// library freed, the media fonts "Quend.fon" and "Deh_f1.fon" removed, the run's temporary folder
/// removed, then the process ends at once. Each step is tried even when an earlier one fails. Does not return.
[[noreturn]] void EndProgram();

/// Routes SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a closed terminal, Ctrl+C) into the
/// event loop, where they end the program through EndProgram as Exit does, without its question:
/// the answer left in its box and those still unsaved are tried once more. No one is there to
/// answer a window, so what still fails (and every other message on the way) goes to standard
/// error, and the end waits on no one; a box an end already running waits on is closed. The end
/// runs once: a later signal does nothing more. Needs the application object; installed once.
/// A signal the program does not take up within kEndSignalTakeUpSeconds (its one thread blocked:
/// a long wait, an open that never returns), or whose end is not over kEndSignalEndSeconds after
/// it was taken up, ends it as the signal's default would: a signal always ends the program.
void EndProgramOnTerminationSignals();
constexpr unsigned kEndSignalTakeUpSeconds = 3;
constexpr unsigned kEndSignalEndSeconds = 15;

/// Writes the settings a fresh home held back on the way to the first window (see
/// Platform::Registry::holdFirstWrite); a failure is reported. Nothing when none were held.
void WriteHeldSettings();

/// Shows the message of a start-up failure; always false. -1001 "File Not Found:" and the name in a
/// plain box, -1002 the same through the message box, -1003 "Can't Load Font Files"; other codes
/// show nothing.
bool ShowStartupError(int16_t code, const QString& name);

/// Registers a font file for this program; returns the number of font families added (0: failed).
/// A missing file is looked for by its name in the user's and the system's font folders.
int32_t InstallFontFile(const QString& fontPath);
/// Forgets a font registered by InstallFontFile (the path as it was given, any letter case); one
/// still waiting in InstallFontFilesLater's list is taken off it. True when a registered one went.
bool RemoveFontFile(const QString& fontPath);
/// The start-up's media fonts: the files are looked for now (false when one is missing, for the
/// caller to say), registered by InstallFontFile once the event loop runs, after the first window is
/// shown, which draws none of them. A file found now that cannot be registered then is reported
/// with "Can't Load Font Files", unless the caller said it for a missing one.
bool InstallFontFilesLater(const QStringList& fontPaths);
/// Registers the fonts InstallFontFilesLater left for the event loop now; InstallFontFile does it
/// first, so that fonts are registered in the order they were asked for.
void InstallPendingFonts();

/// The narrow-screen warning of the 1024-pixel editions; Cancel ends the program.
void WarnScreenResolution();

/// Tells the learner what the media player lacks to play the movies (`installedVersion` names it)
/// and which packages to install. Nothing is run from the content media.
void OfferMediaPlayerSetup(const QString& installedVersion);

} // namespace Module1
