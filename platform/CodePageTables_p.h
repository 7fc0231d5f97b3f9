/*
 * Declares the tables, indexed by byte value, behind both conversion directions.
 */
#pragma once

namespace Platform::detail {
extern const char16_t kWindows1256[256];
extern const char16_t kWindows1252[256];
}
