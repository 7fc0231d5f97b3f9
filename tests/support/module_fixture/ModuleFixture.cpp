/*
 * Exports one unmangled C function that hands out the module's single static object, which callers
 * must not delete.
 */
#include "tests/support/ModuleFixture.h"

#include <QtGlobal>

namespace {

class Fixture : public ModuleFixture {
public:
    int answer() const override { return 42; }
    int bump() override { return ++m_calls; }

private:
    int m_calls = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT ModuleFixture* quenda_testfixture()
{
    static Fixture fixture;
    return &fixture;
}
