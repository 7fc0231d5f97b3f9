// Page files come from content archives and learner folders: any bytes must load without harm,
// write back byte for byte, and give the geometry sane answers.
#include "page/PageObjectRecord.h"
#include "page/PageRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<PageObjectRecord> records = PageFile::decodeRecords(bytes);
    if (size_t(records.size()) != size / PageFile::RecordSize)
        std::abort();
    const QByteArray back = PageFile::encodeRecords(records);
    if (back != bytes.first(records.size() * PageFile::RecordSize))
        std::abort();
    for (const PageObjectRecord& r : records) {
        (void)trimField(r.Text);
        (void)Page::GetObjectType(r.ObjectType);
        (void)Module1::GetObjectTypeName(r.ObjectType);
        (void)Module1::GetLineWidthByStyle(r.PageObjectFont.FontSize);
        (void)Module1::GetRotatedShapePoints(r.Left, r.Top, r.Right, r.Bottom, r.PointX);
        (void)Module1::IsPointInShape(r.PointX, r.PointY, r.Left, r.Top, r.Right, r.Bottom, r.ObjectType);
        PageObjectRecord copy;
        Module1::CopyPageObjectRecord(copy, r);
    }
    return 0;
}
