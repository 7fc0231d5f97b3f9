// A page file from an archive or an author's folder goes through every authoring check: the
// property changes, the duplicates, the resizes, the design checks, the linked-script repair and
// the record grid must neither crash nor lose the list's shape.
#include "authoring/PageAuthoring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<PageObjectRecord> page = PageFile::decodeRecords(bytes);
    const PageObjectRecord exchange = page.isEmpty() ? PageObjectRecord() : page.first();
    // The factor hangs on the string's length alone (length 4 gives 1.5), so the same input
    // repeats the same run.
    const Authoring::Mp3Factor factor = [](const QString& s) { return std::optional<double>(s.size() % 3 + 0.5); };

    for (int option = 1; option <= 18; ++option) {
        // An empty page gives the indexes 0 and -1, neither of them valid; a page with one record
        // gives 0 twice.
        for (int current : {0, int(page.size()) - 1}) {
            QList<PageObjectRecord> copy = page;
            // Mixing the option into the first record's Left changes the value from one option to
            // the next.
            const int32_t value = page.isEmpty() ? option : page.first().Left ^ option;
            const Authoring::ChangeResult r =
                Authoring::ChangeProperties(copy, current, option, value, exchange.PicDown, exchange, 22, factor);
            if (r.refused && copy.size() != page.size())
                std::abort(); // a refused change touches nothing
            // The removed count must explain the whole difference in size: 5 records with 2
            // reported removed must leave 3.
            if (copy.size() + r.removed != page.size())
                std::abort();
        }
    }

    // The three additions build on one another in the same list; each may add nothing, but
    // together they may not shrink it.
    QList<PageObjectRecord> grown = page;
    Authoring::addNewObjectVertical(grown);
    Authoring::addNewObjectHorizontal(grown, 0, 0, false, false, {});
    Authoring::addNewObjectHorizontal(grown, 5, 7, true, true, {3, 4, 0.7});
    if (grown.size() < page.size())
        std::abort();

    for (int direction : {2, 7, 8, 9, 10, 11, 5}) {
        QList<PageObjectRecord> copy = page;
        // Each direction starts from a fresh copy and a fresh drag state, which then serves all
        // the records of that pass.
        Authoring::DragState drag{direction, 10, 20, -1};
        for (int i = 0; i < copy.size(); ++i)
            Authoring::ObjectReSize(copy, direction, 3, 4, i, drag, {}, true);
    }

    // These checks share one list, so each meets whatever the ones before it left there.
    QList<PageObjectRecord> checked = page;
    (void)Authoring::strayObjects(checked);
    (void)Authoring::checkBoxGroups(checked);
    (void)Authoring::convertTextToTextbox(checked);
    (void)Authoring::spellItems(checked);
    Authoring::SortDialogs(checked, exchange.Text, exchange.BackColor);
    const QList<Authoring::ScriptLabel> labels = Authoring::checkLinkedScripts(checked, false);
    (void)Authoring::checkLinkedScripts(checked, true);
    // The labels come from the first call, but their indexes are held against the list as it
    // stands after the second.
    for (const Authoring::ScriptLabel& l : labels)
        if (l.objectIndex < 0 || l.objectIndex >= checked.size())
            std::abort();
    for (int i = 0; i < checked.size(); ++i) {
        if (Authoring::gridRow(checked[i], i).size() != 25)
            std::abort();
        (void)Authoring::GetControlProperties(checked, i);
    }
    if (checked.size() != page.size())
        std::abort();
    (void)Authoring::GetLastRecordedVoiceNumber({exchange.Text, exchange.PicID}, exchange.PicMove, 3);
    return 0;
}
