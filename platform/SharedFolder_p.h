#pragma once
// Test seam of SharedFolder: a call between looking at each part of a path and opening it, where a
// test swaps the part for a link as another user could.
#include <QByteArray>
#include <functional>

namespace Platform::SharedFolderDetail {

/// Called with each folder's name before it is opened on a walk, and with a file's name before
/// openPlainFile opens it; an empty one calls nothing.
void setStepFunction(std::function<void(const QByteArray& part)> f);

} // namespace Platform::SharedFolderDetail
