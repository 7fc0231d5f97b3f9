#pragma once
// The book catalogue (codes, titles, disc labels) is one table in the core, where the setups'
// defaults read it too; the content store's users include it from here.
#include "core/BookCatalogue.h"
