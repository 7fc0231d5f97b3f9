// Any record an editor dialog may be opened on, with any text in its boxes, goes through every
// dialog's field map: Ok either refuses with nothing written or writes only the dialog's fields,
// and what it writes can be stored in a page file.
#include "authoring/EditorDialogModels.h"
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Authoring;

namespace {

// One bit for each entry, so a dialog's permitted fields combine with |: FText | FPicMove is 5.
// FInvisible covers two record fields, Invisible and InvisibleErshad.
enum Field : uint32_t {
    FText = 1, FPicID = 2, FPicMove = 4, FPicDown = 8, FPicmask = 16, FFont = 32, FLock = 64, FColor = 128,
    FBack = 256, FPointX = 512, FPointY = 1024, FSolid = 2048, FAssociate = 4096, FPersonaj = 8192,
    FExtra = 16384, FInvisible = 32768, FType = 65536, FRight = 131072, FBottom = 262144,
};

// Puts the permitted fields of after back to their values in before, then compares the two as
// encoded records. Whatever still differs was changed without permission. after is taken by value,
// so the caller's record keeps what the dialog wrote for the length tests that follow.
void check(const PageObjectRecord& before, PageObjectRecord after, uint32_t allowed)
{
    // The auto in the member pointer lets one lambda restore fields of different types.
    const auto reset = [&](uint32_t flag, auto PageObjectRecord::*field) {
        if (allowed & flag)
            after.*field = before.*field;
    };
    reset(FText, &PageObjectRecord::Text);
    reset(FPicID, &PageObjectRecord::PicID);
    reset(FPicMove, &PageObjectRecord::PicMove);
    reset(FPicDown, &PageObjectRecord::PicDown);
    reset(FPicmask, &PageObjectRecord::Picmask);
    reset(FFont, &PageObjectRecord::PageObjectFont);
    reset(FLock, &PageObjectRecord::Lock);
    reset(FColor, &PageObjectRecord::Color);
    reset(FBack, &PageObjectRecord::BackColor);
    reset(FPointX, &PageObjectRecord::PointX);
    reset(FPointY, &PageObjectRecord::PointY);
    reset(FSolid, &PageObjectRecord::Solid);
    reset(FAssociate, &PageObjectRecord::Associate);
    reset(FPersonaj, &PageObjectRecord::PersonajID);
    reset(FExtra, &PageObjectRecord::ExtraValue);
    reset(FInvisible, &PageObjectRecord::Invisible);
    reset(FInvisible, &PageObjectRecord::InvisibleErshad);
    reset(FType, &PageObjectRecord::ObjectType);
    reset(FRight, &PageObjectRecord::Right);
    reset(FBottom, &PageObjectRecord::Bottom);
    // The comparison covers the encoded form, so a new field that is encoded but has no flag here
    // counts as forbidden for every dialog.
    if (PageFile::encodeRecord(after) != PageFile::encodeRecord(before))
        std::abort(); // a field outside the dialog's list changed
}

/// Ok on a copy: refused means untouched; accepted means only the listed fields, all storable.
template <typename Ok>
void run(const PageObjectRecord& record, uint32_t allowed, Ok ok)
{
    PageObjectRecord r = record;
    const QString problem = ok(r);
    if (!problem.isEmpty()) {
        // A refusal must leave the record as it was, even in the fields the dialog is permitted to
        // write.
        if (PageFile::encodeRecord(r) != PageFile::encodeRecord(record))
            std::abort();
        return;
    }
    check(record, r, allowed);
    // Text has a limit of its own, while the four Pic fields share PicLength; comparing addresses
    // tells which limit applies.
    for (const QString* t : {&r.Text, &r.PicID, &r.PicDown, &r.PicMove, &r.Picmask})
        if (t->size() > (t == &r.Text ? PageFile::TextLength : PageFile::PicLength))
            std::abort(); // nothing is cut silently
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first RecordSize bytes of the input become the record, and the rest becomes the text
    // typed into the boxes, one box a line.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray recordBytes = bytes.left(PageFile::RecordSize);
    // A short input is filled up with zero bytes, so the decoder gets a full record.
    recordBytes.resize(PageFile::RecordSize, '\0');
    const PageObjectRecord record = PageFile::decodeRecord(recordBytes);
    const QStringList boxes = Platform::decodeAnsi(bytes.mid(PageFile::RecordSize)).split(u'\n');
    const auto box = [&](int i) { return boxes.value(i % std::max<qsizetype>(1, boxes.size())); };
    // The options of the dialogs are drawn from bits of the record itself, so changing its bytes
    // also changes the path taken: an odd Left gives edition 22, an even one 10.
    const int edition = (record.Left & 1) ? 22 : 10;

    run(record, FText | FColor | FBack | FFont | FLock | FType, [&](PageObjectRecord& r) {
        TextModel m = TextModel::read(r, record.Top & 1);
        m.text = box(0);
        m.sample.fontName = box(1);
        return m.ok(r, record.Right & 1);
    });
    run(record, FText | FColor | FBack | FFont | FLock | FType | FSolid, [&](PageObjectRecord& r) {
        TextBoxModel m = TextBoxModel::read(r, false);
        m.rule = box(2);
        return m.ok(r, record.Right & 2);
    });
    run(record, FText | FFont | FPicID | FPicDown | FPicMove | FLock, [&](PageObjectRecord& r) {
        MemoModel m = MemoModel::read(r, record.Top & 2);
        m.note = box(0);
        // The mask keeps the icon number between 0 and 7.
        m.icons.click(record.Bottom & 7);
        return m.ok(r);
    });
    run(record, FText | FFont | FColor | FBack, [&](PageObjectRecord& r) {
        CheckMarkModel m = CheckMarkModel::read(r);
        // Gives signs from -4 to 11, so negative ones are tried too: a Bottom of 18 leaves 2 after
        // the mask and becomes -2.
        m.sign = (record.Bottom & 15) - 4;
        return m.ok(r);
    });
    run(record, FText | FPicmask | FPicMove | FRight | FBottom | FBack | FPersonaj | FPointX | FLock,
        [&](PageObjectRecord& r) {
            // The callback answers with a number from 0 to 15 taken from the record, so the run
            // stays repeatable.
            CheckBoxModel m = CheckBoxModel::read(r, record.Top & 4, edition, [&] { return int(record.Color & 15); });
            m.gap = box(3);
            m.tip = box(1);
            return m.ok(r, edition);
        });
    for (bool tip : {false, true})
        run(record, FLock | FColor | FBack | FSolid | FPointX | FText | FFont, [&](PageObjectRecord& r) {
            ShapeModel m = ShapeModel::read(r, false, tip);
            m.rotation = box(0);
            m.tip = box(1);
            // Starts from 0 for each run, so nothing carries over from the pass with the other tip
            // setting.
            int16_t last = 0;
            return m.ok(r, last);
        });
    // The result of ok is not looked at here: the empty string sends every outcome through check,
    // which lets nothing but the four listed fields change.
    run(record, FPicID | FPicDown | FPicMove | FPicmask, [&](PageObjectRecord& r) {
        RecordModel m = RecordModel::read(r);
        RecordModel::recordingFile(r);
        m.ok(r);
        return QString();
    });
    run(record, FText | FPicID | FPicDown | FPicMove | FBack | FPersonaj | FExtra | FSolid | FInvisible,
        [&](PageObjectRecord& r) {
            SoundModel m = SoundModel::read(r);
            m.start = box(0);
            m.gap = box(1);
            m.end = box(2);
            return m.ok(r, edition);
        });
    run(record, FText | FPicmask | FPicID | FPicDown | FPicMove | FInvisible, [&](PageObjectRecord& r) {
        MovieModel m = MovieModel::read(r);
        m.subtitle = box(1);
        return m.ok(r);
    });
    run(record, FText | FPicID | FPicDown | FPicMove | FBack | FColor | FExtra, [&](PageObjectRecord& r) {
        RolePlayModel m = RolePlayModel::read(r);
        m.names = box(0);
        m.number = box(1);
        return m.ok(r);
    });
    for (bool icon : {false, true})
        run(record, FText | FPointX | FPointY | FPicID | FPicDown | FPicMove | FSolid | FInvisible,
            [&](PageObjectRecord& r) {
                LinkModel m = LinkModel::read(r, icon, edition);
                m.hScroll = box(0);
                m.vScroll = box(1);
                // This dialog gets a wider range of icon numbers than the memo, 0 to 63.
                m.icons.click(record.Bottom & 63);
                return m.ok(r);
            });
    run(record, FText, [&](PageObjectRecord& r) {
        SoundLinkModel m = SoundLinkModel::read(r);
        // The size is parsed from arbitrary text just to see that it returns; the result does not
        // reach the model.
        SoundLinkModel::linkSize(box(1));
        return m.ok(r);
    });
    run(record, FText | FPicID | FPicDown | FPicMove | FAssociate | FSolid, [&](PageObjectRecord& r) {
        MessageModel m = MessageModel::read(r);
        m.name = box(0);
        return m.ok(r);
    });
    // The text and the check box name come from different lines when the input has at least two,
    // and from the same line when it has one.
    run(record, FText | FPicID | FPicDown | FPicMove | FSolid | FPersonaj | FPicmask, [&](PageObjectRecord& r) {
        MessageTextModel m = MessageTextModel::read(r);
        m.text = box(0);
        m.checkBoxName = box(1);
        return m.ok(r);
    });
    return 0;
}
