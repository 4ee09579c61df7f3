#ifndef TESTS_SUPPORT_PROGRAMTESTMAIN_H
#define TESTS_SUPPORT_PROGRAMTESTMAIN_H

#include <QApplication>
#include <QTest>

#include "startup.h"

// A test main whose application is made as the program makes it (high-DPI settings, style,
// font, wheel guard), for suites that check what a user sees. Link appcore.
#define ZR_PROGRAM_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        prepareApplication();                                                                      \
        QApplication app(argc, argv);                                                              \
        setUpApplication(app);                                                                     \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
