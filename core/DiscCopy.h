#pragma once
#include <QString>
#include <cstdint>

namespace Module1 {

/// True when the folder holds a copy of a content disc: one of "autorun.exe", "123.tzh\setup.exe"
/// and "123.tzh\wav\STU0L0R000.wav" exists in it (any letter case). The files are only looked at.
bool FolderHoldsDiscCopy(const QString& folder);

/// The folder of a disc copy ("HardPath1", "HardPath2") that this installation reads: a folder the
/// user chose in this installation, as chosen; else, when the installation's settings name the
/// program folder it was made in (gone, or holding these very settings: this one is a copy or a
/// move of it) and the program folder holds a copy of a disc, the program folder, so that a copied
/// or moved installation reads its own books; else the folder the settings name (a disc kept in a
/// folder of its own is read there).
QString DiscCopyFolder(int32_t program, const QString& property);

/// A folder text from the settings ("\" or "/", with or without the final separator, blanks
/// around it) as a folder path ending in "/"; an empty text stays empty.
QString FolderWithSlash(const QString& folder);

/// The question asked while a content disc is missing, before the labels asked for: string 149 of
/// the edition's string table (window-language offset added), "Please Insert CD Labeled:" when the
/// table has none.
QString InsertDiscText();

/// Looks for a CD-ROM whose label begins with the prefix (then with the second prefix, when one is
/// given) and points MediaFolder at it; while none is there, asks for the labels with the button set
/// -3355 at the font size. Cancel ends the program. With no labels the prefix is asked for.
void SearchDiscByPrefix(const QString& prefix, const QString& labels, int16_t fontSize,
                        const QString& secondPrefix = QString());

} // namespace Module1
