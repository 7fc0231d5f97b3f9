#pragma once
// The interface of the test module (tests/support/module_fixture): header-only, as every module's is.

class ModuleFixture {
public:
    virtual ~ModuleFixture() = default;
    virtual int answer() const = 0;
    /// Counts the calls in the module's own memory: one instance however often the module is asked.
    virtual int bump() = 0;
};
