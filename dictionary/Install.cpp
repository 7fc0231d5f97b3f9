#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FormDic.h"
#include "dictionary/FormQuendaDic.h"
#include "platform/StartCode.h"

#include <QApplication>

namespace Dictionary {

QUENDA_START_CODE void install()
{
    Services::Hooks& h = Services::hooks();
    h.showFullDictionary = [] {
        FormQuendaDic window(QApplication::activeWindow());
        window.exec();
    };
    h.showSmallDictionary = [](QWidget* owner) {
        FormDic window(owner);
        window.exec();
    };
    h.getFarsiMeaning = [](const QString& word, int32_t& recordNo) { return Module1::GetFarsiMeaning(word, recordNo); };
    h.playWordPronunciation = Module1::PlayWordPronunciation;
    h.wordExists = Module1::WordExists;
    // The not-found text that page windows compare meanings with takes the form GetFarsiMeaning gives
    // it, which depends on the glyph tables just loaded.
    const auto loadTables = h.loadCharTables;
    h.loadCharTables = [loadTables] {
        if (loadTables)
            loadTables();
        programState().DicNotFoundDisplayText = Module1::DicNotFoundGlyphText();
    };
}

} // namespace Dictionary
