#pragma once
// Glyph text of the display font without the font: each glyph code becomes the Arabic presentation
// form that the loaded glyph tables give it, so a system font can draw the stored meaning.
#include <QString>

namespace Dictionary {

/// Glyph text (private code points U+F000 + code) as presentation forms, kept in its stored
/// left-to-right order; codes the tables do not name stay as the character of that code.
QString QuendGlyphs(const QString& glyphText);

} // namespace Dictionary
