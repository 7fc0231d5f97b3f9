// Test programs run with a QApplication on the offscreen platform, so windows can be built and
// grabbed without a display.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Ended the way the program ends (Module1::EndProgram): at once, without tearing down the
    // application and the libraries' static objects. The sound server's client library, left
    // running by Qt's audio backend, can abort in that teardown after every test has passed.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
