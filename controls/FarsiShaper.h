#pragma once
// Farsi for the legacy Persian display fonts, which have no shaping of their own: logical text (code
// page 1256) becomes a left-to-right string of the font's glyph codes, each letter in the form its
// neighbours ask for, lam-alef joined, brackets mirrored, runs of Latin letters and digits kept in
// reading order. The glyph codes of every font come from the table file "CharMicrosoft.bin".
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace Module3 {

/// The glyph codes of one display font.
struct FarsiFontBlock {
    QByteArray Isolated; ///< 37 bytes, in the reverse order of Letters
    QByteArray Final;    ///< 37 bytes
    QByteArray Initial;  ///< 36 bytes
    QByteArray Medial;   ///< 36 bytes
    std::array<uint8_t, 17> Glyphs{}; ///< glyph slots 0 to 16
};

/// The one record of "CharMicrosoft.bin".
struct FarsiGlyphTableRecord {
    QByteArray Letters;             ///< 36 bytes
    QByteArray Separators;          ///< 35 bytes
    QByteArray JoinPreviousLetters; ///< 37 bytes
    QByteArray NonJoiningLetters;   ///< 11 bytes
    QByteArray DualJoiningLetters;  ///< 27 bytes
    uint8_t AlefChar = 0;
    uint8_t LamChar = 0;
    uint8_t SlotTwoChar = 0;
    QByteArray SlotThreeText; ///< variable text
    QByteArray SlotFourText;  ///< variable text
    uint8_t MirrorOpen = 0;
    uint8_t MirrorClose = 0;
    std::array<FarsiFontBlock, 6> Blocks; ///< 1 "Vajeh", 3 "Tarkib", 5 "Parwin", 6 "Flash"

    /// True while nothing is loaded (every Letters byte NUL).
    bool isEmpty() const;
};

/// Largest record the file holds; the two variable texts share the last 4 of its bytes.
inline constexpr int kGlyphRecordLength = 1239;

/// Reads the record from the file's bytes. False (the record left empty) when the bytes are too short
/// or the variable texts run past the record.
bool ParseCharTables(const QByteArray& bytes, FarsiGlyphTableRecord& record);
/// The record as the file holds it (padded to kGlyphRecordLength).
QByteArray SerializeCharTables(const FarsiGlyphTableRecord& record);

/// Loads the tables once: the program folder's copy outside design mode when there is one, else the
/// content media's. A missing or short file leaves them empty (shown in debug mode only).
void LoadCharTables();
/// The loaded tables (empty until LoadCharTables found a good file).
const FarsiGlyphTableRecord& FarsiGlyphTables();
/// Puts tables in place (tests, the demo builder) or empties them.
void SetCharTables(const FarsiGlyphTableRecord& record);

/// The glyph string of one line of logical text for the display font (case aside): unchanged when
/// not enabled or when the font name is empty; empty for a blank text or an unknown font.
QByteArray ShapeFarsiText(const QByteArray& text, const QString& fontName, bool enabled);
/// The same on Unicode text (encoded to code page 1256). The glyph codes come back as the display
/// font's private code points, GlyphText(), so that no text engine reorders or reshapes them.
QString ShapeFarsiText(const QString& text, const QString& fontName, bool enabled);
/// A glyph string as text to draw in a display font: code c is the private code point U+F000 + c,
/// the way the codes of a symbol font are addressed. Drawn left to right as it stands.
QString GlyphText(const QByteArray& glyphs);

/// Shapes every CR LF separated line on its own.
QString ShapeFarsiLines(const QString& text, const QString& fontName, bool enabled);

/// Width in pixels of a text drawn with the surface's current font.
using TextMeasure = std::function<int(const QString& text)>;

/// Breaks logical text into lines that fit `width` once shaped (units measured shaped); the result is
/// logical text, lines ending in CR LF.
QString LayoutFarsiText(const TextMeasure& measure, const QString& text, int width, const QString& fontName,
                        bool enabled);
/// Word wrap without shaping: lines of a paragraph end in a lone CR, paragraphs in CR LF.
QString WrapTextToWidth(const TextMeasure& measure, const QString& text, int width);

} // namespace Module3
