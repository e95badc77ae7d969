#pragma once

#include <QApplication>
#include <QtTest>

// One test program per test folder (tests/CMakeLists.txt): each tst_*.cpp registers its test class under
// its file's name with one of the QUILL_TEST_*MAIN macros (in place of QtTest's QTEST_*MAIN), and the
// folder's program runs the class named first on its command line, in a process of its own under that
// name, as one program per class did:
//     build/tests/tests_ui tst_about [QtTest options]
// Linking five programs instead of forty is what makes the build quick.
namespace TestMain {

using Runner = int (*)(int argc, char **argv);

// Registers the runner of the test class in the file `file` (its __FILE__); returns true.
bool add(const char *file, Runner runner);

} // namespace TestMain

// A runner that does what QTEST_*MAIN's main() does, with `setup` making the application object.
#define QUILL_TEST_RUNNER(TestObject, setup)                                                                           \
    namespace {                                                                                                        \
    int quillRunTest(int argc, char **argv)                                                                            \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        setup TestObject tc;                                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    const bool quillTestAdded = TestMain::add(__FILE__, quillRunTest);                                                 \
    }

#define QUILL_TEST_APP_SETUP(Application)                                                                              \
    Application app(argc, argv);                                                                                       \
    app.setAttribute(Qt::AA_Use96Dpi, true);

// As QTEST_MAIN (a QApplication), QTEST_GUILESS_MAIN (a QCoreApplication) and QTEST_APPLESS_MAIN (none).
#define QUILL_TEST_MAIN(TestObject) QUILL_TEST_RUNNER(TestObject, QUILL_TEST_APP_SETUP(QApplication))
#define QUILL_TEST_GUILESS_MAIN(TestObject) QUILL_TEST_RUNNER(TestObject, QUILL_TEST_APP_SETUP(QCoreApplication))
#define QUILL_TEST_APPLESS_MAIN(TestObject) QUILL_TEST_RUNNER(TestObject, )

// A test with a main() of its own registers that function (renamed) instead.
#define QUILL_TEST_FUNCTION(function)                                                                                  \
    namespace {                                                                                                        \
    const bool quillTestAdded = TestMain::add(__FILE__, function);                                                     \
    }
