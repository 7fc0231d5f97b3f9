#pragma once
// The packing commands of the developer packing tool, as plain functions: each turns the files of
// a list into a packed archive (data file + index file) that the extractors give back byte for
// byte. The tool's window calls them with its file list and output folder; so do the demo-edition
// builder and the tests.
//
// Every command deletes its output files first and either writes complete archives or, when it
// fails (an input that cannot be read, a full disk, an archive that would pass 2 GiB, two files
// with the same index name), deletes its outputs again and says why. Index records are sorted by
// the look-up key of the readers.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace Packer {

struct Options {
    /// "Check Pictures": every ".jpg" input is loaded as a picture first; those that do not load
    /// are listed in Result::listError (and packed all the same).
    bool checkPictures = false;
    /// Called after each file with the window caption's progress text.
    std::function<void(const QString& caption)> progress;
    /// A notice for the author (PCM sound, empty file); by default the plain message box.
    std::function<void(const QString& text)> notice;
    /// The split length of a file of the given length, 1 <= S < length; drawn at random when unset.
    std::function<int64_t(int64_t length)> splitLength;
};

struct Result {
    bool ok = false;
    QString error;         ///< why the command failed; nothing of it is left on disk
    QStringList listError; ///< what the window's error list shows (pictures that do not load, ...)
    QStringList outputs;   ///< the files written, data file before index file
    int packed = 0;        ///< members written over all outputs
};

/// The file list of a folder: the files matching the ";"-separated wildcard patterns (without
/// regard to case), sorted by name without regard to case.
QStringList FileList(const QString& folder, const QString& pattern);

/// "Join Jpg Files and waves": "Joined.DLX" + "Index.IDX", names less their extension; complemented
/// when LauncherProgram is 7; notices for PCM sounds and empty files.
Result JoinMedia(const QString& folder, const QStringList& names, const QString& outputFolder,
                 const Options& options = {});
/// "Join Jpg Files and waves (Large size)": the same with 72-byte records (64-character names) for
/// the sentence-sound archives; complemented when LauncherProgram is 14.
Result JoinMediaLarge(const QString& folder, const QStringList& names, const QString& outputFolder,
                      const Options& options = {});
/// "Join Jpg Files and waves (Corvane)": "Joined1.DLX" + "Index1.IDX" .. "Joined4.DLX" +
/// "Index4.IDX", each holding the files of its unit group; never complemented.
Result JoinCorvane(const QString& folder, const QStringList& names, const QString& outputFolder,
                   const Options& options = {});
/// "Join CON files and CAN": "Joined.COD" + "index.COX", whole names; ".tit" files scrambled line by
/// line; complemented while PageArchiveInverted is set, except names beginning with "F".
/// PageArchiveInverted is cleared at the end.
Result JoinPageFiles(const QString& folder, const QStringList& names, const QString& outputFolder,
                     const Options& options = {});
/// "Lindmoor Grammar Pack": the ".htm" files of the sub-folders of `folder` named by edition 10's
/// four book codes, into "Grammar.cod" + "Grammar.cox"; complemented while PageArchiveInverted is
/// set, which is cleared at the end.
Result PackGrammar(const QString& folder, const QString& outputFolder, const Options& options = {});
/// Where "Global" puts the grammar archive: the export path's "Setup Files/AppPath/Res/UNI/".
QString GrammarGlobalFolder(const QString& exportPath);

/// "Export from Packed Data": every member of folder's "Index.IDX" + "Joined.DLX" into
/// exportFolder under its record name, ".jpg" or ".wav" appended when its first 17 bytes hold
/// "JFIF" or "RIFF". Record names that are not a single file name are refused (listed in
/// listError) and nothing is written for them.
Result ExportArchive(const QString& folder, const QString& exportFolder, const Options& options = {});

/// True when the file's 16-bit audio-format field at byte offset 20 is 1 (PCM).
bool IsWaveFileFormatPCM(const QString& path);

/// The unit group (1..4) test of the Corvane archives for an upper-cased file name.
bool InCorvaneGroup(const QString& name, int group);

} // namespace Packer
