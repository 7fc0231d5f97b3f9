// Bookmark files (".tag") of the learner's folder, and the page codes they hold.
#include "core/ProgramState.h"
#include "records/Bookmarks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProgramState& s = programState();
    s.UnitPrefixLength = 1;
    s.UnitDigits = 2;
    s.LessonLetterLength = 1;
    s.PageDigits = 2;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const Records::BookmarkRecord& r : Records::ParseBookmarks(bytes)) {
        (void)Records::SplitPageCode(r.PageCode);
        if (Records::SerializeBookmark(r).size() != Records::kBookmarkRecordSize)
            __builtin_trap();
    }
    return 0;
}
